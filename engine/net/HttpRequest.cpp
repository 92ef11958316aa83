/*
 * Holds one request and its result, while HttpClient does the sending and delivering. A request is
 * sent at most once and ends through either Finish or FinishCancelled, both of which complete
 * completion_ and so release whoever waits on it.
 */
#include "engine/net/HttpRequest.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

namespace engine {

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url) {
    HttpJob job;
    job.url = std::move(url);
    return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(job)));
}

std::shared_ptr<HttpRequest> HttpRequest::PostForm(std::string url, FormFile file) {
    HttpJob job;
    job.url = std::move(url);
    job.postForm = true;
    job.form = std::move(file);
    return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(job)));
}

void HttpRequest::Send(const Object* owner) {
    if (sent_) {
        Log::Warning("HTTP request " + Describe() + " was already sent");
        return;
    }
    sent_ = true;
    HttpClient::Of(App::Current()).Start(shared_from_this(), owner);
}

void HttpRequest::Abort() {
    if (!sent_ || isDone()) return;
    // The app or its client may be gone already; the request is then still marked as cancelled.
    if (App::HasCurrent())
        if (auto* client = App::Current().GetSystem<HttpClient>()) client->Forget(job_.id);
    FinishCancelled("cancelled");
}

WaitAwaiter HttpRequest::Wait() const {
    return WaitFor(completion_);
}

void HttpRequest::Finish(HttpOutcome outcome) {
    status_ = outcome.status;
    error_ = std::move(outcome.error);
    body_ = std::move(outcome.body);
    // Comes last, so that a waiting routine finds status, error and body filled in.
    completion_->Complete();
}

void HttpRequest::FinishCancelled(std::string why) {
    cancelled_ = true;
    // Drops the callback unrun, along with whatever it captured.
    onDone_ = nullptr;
    error_ = std::move(why);
    completion_->Complete();
}

std::string HttpRequest::Describe() const {
    return (job_.postForm ? "POST " : "GET ") + job_.url;
}

}  // namespace engine
