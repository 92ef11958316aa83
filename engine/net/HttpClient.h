#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/App.h"
#include "engine/net/HttpTransfer.h"
#include "engine/net/HttpWorker.h"

namespace engine {

class HttpRequest;

// The app's side of HTTP: it hands sent requests to one worker thread (started with the first
// request) and, in its ReadInput() turn of each frame, fills in the requests that have finished
// and runs their callbacks, so a routine waiting on one resumes in that same frame. Before that
// it cancels every request whose owner has been destroyed.
//
// Timeouts come from the stored settings, in seconds, read when a request is sent:
//   "http.connectTimeoutSeconds" (default 10) and "http.timeoutSeconds" (default 30, the whole
//   transfer). A missing, zero, negative or non-numeric value gives the default.
class HttpClient : public AppSystem {
public:
    static constexpr const char* kConnectTimeoutKey = "http.connectTimeoutSeconds";
    static constexpr const char* kTimeoutKey = "http.timeoutSeconds";
    static constexpr double kDefaultConnectTimeoutSeconds = 10.0;
    static constexpr double kDefaultTimeoutSeconds = 30.0;

    // The app's client, added on first use.
    static HttpClient& Of(App& app);

    void ReadInput() override;
    size_t runningCount() const { return pending_.size(); }

private:
    friend class HttpRequest;
    struct Pending {
        std::shared_ptr<HttpRequest> request;
        ObjectId owner;
        bool hasOwner = false;
    };
    void Start(std::shared_ptr<HttpRequest> request, const Object* owner);
    void Forget(uint64_t id);
    void CancelOrphans();
    HttpWorker& worker();

    std::unordered_map<uint64_t, Pending> pending_;
    std::vector<HttpOutcome> refused_;  // decided on the main thread, delivered like the rest
    uint64_t nextId_ = 1;
    std::unique_ptr<HttpWorker> worker_;
};

}  // namespace engine
