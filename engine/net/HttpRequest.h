#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/net/HttpTransfer.h"

namespace engine {

// A download (GET), a multipart form upload with one file part (POST), or a read of a local file
// through a file:/// address inside the data folder. The transfer runs off the main thread; the
// result is filled in on the main thread at a frame boundary (see HttpClient), and only then
// does isDone() turn true. A status of 400 or more is an error whose text names the status.
//
//     auto request = HttpRequest::Get(url);
//     request->Send(this);              // cancelled if this behaviour is destroyed first
//     co_await request->Wait();
//     if (!request->error().empty()) Log::Warning(request->error());
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    using Callback = std::function<void(HttpRequest&)>;

    static std::shared_ptr<HttpRequest> Get(std::string url);
    static std::shared_ptr<HttpRequest> PostForm(std::string url, FormFile file);

    // Starts the transfer on the current app. With an owner, the request is cancelled once the
    // owner is destroyed: its callback does not run and the owner is never touched.
    void Send(const Object* owner = nullptr);
    // Cancels a request still running; it finishes at once with the error "cancelled".
    void Abort();
    // co_await request->Wait() resumes the routine once the request has finished (send it first:
    // an unsent request never finishes).
    WaitAwaiter Wait() const;
    // Runs on the main thread when the request finishes (not when it is cancelled).
    void SetOnDone(Callback callback) { onDone_ = std::move(callback); }

    const std::string& url() const { return job_.url; }
    bool isPost() const { return job_.postForm; }
    bool isSent() const { return sent_; }
    bool isDone() const { return completion_->done(); }
    bool cancelled() const { return cancelled_; }
    bool succeeded() const { return isDone() && error_.empty(); }
    const std::string& error() const { return error_; }
    long statusCode() const { return status_; }  // 0 for local files and failed connections
    const std::vector<uint8_t>& bytes() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }

private:
    friend class HttpClient;
    explicit HttpRequest(HttpJob job) : job_(std::move(job)) {}
    void Finish(HttpOutcome outcome);
    void FinishCancelled(std::string why);
    std::string Describe() const;

    HttpJob job_;
    std::shared_ptr<Completion> completion_ = std::make_shared<Completion>();
    Callback onDone_;
    bool sent_ = false;
    bool cancelled_ = false;
    long status_ = 0;
    std::string error_;
    std::vector<uint8_t> body_;
};

}  // namespace engine
