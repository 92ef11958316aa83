/*
 * Tracks sent requests from Send to their end on the app's side. Start gives a request its id,
 * files it in pending_ and passes a job to the worker, or puts a refusal in refused_. ReadInput
 * matches outcomes from both sources to pending_ by id; an id no longer there belongs to a
 * cancelled request, and its outcome is dropped.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/net/FileAddress.h"
#include "engine/net/HttpRequest.h"

namespace engine {

namespace {

long TimeoutMs(Settings& settings, const char* key, double fallback) {
    double seconds = settings.GetFloat(key, -1.0f);
    // A negative result also stands for a missing value, so the setting is then tried as an
    // integer.
    if (seconds < 0.0) seconds = settings.GetInt(key, -1);
    if (!std::isfinite(seconds) || seconds <= 0.0) seconds = fallback;
    seconds = std::min(seconds, 3600.0);
    // 0.25 seconds gives 250. The floor of 1 matters because 0.0001 would round to 0, which curl
    // takes as its own default rather than as a very short limit.
    return std::max(1L, std::lround(seconds * 1000.0));
}

}  // namespace

HttpClient& HttpClient::Of(App& app) {
    if (auto* client = app.GetSystem<HttpClient>()) return *client;
    return app.AddSystem<HttpClient>();
}

HttpWorker& HttpClient::worker() {
    // A refused file address does not get this far, so it creates no worker.
    if (!worker_) worker_ = std::make_unique<HttpWorker>();
    return *worker_;
}

void HttpClient::Start(std::shared_ptr<HttpRequest> request, const Object* owner) {
    App& app = App::Current();
    // A reference, so the id is stored in the request itself, where Abort finds it later.
    HttpJob& job = request->job_;
    job.id = nextId_++;
    job.userAgent = app.config().name;
    job.connectTimeoutMs =
        TimeoutMs(app.settings(), kConnectTimeoutKey, kDefaultConnectTimeoutSeconds);
    job.timeoutMs = TimeoutMs(app.settings(), kTimeoutKey, kDefaultTimeoutSeconds);

    Pending p;
    p.request = request;
    if (owner) {
        // The id is kept instead of the pointer, so it can still be looked up once the owner is
        // gone.
        p.owner = owner->id();
        p.hasOwner = true;
    }
    // Filed before the folder check, because a refusal too needs its entry when ReadInput delivers
    // it.
    pending_[job.id] = std::move(p);

    if (FileAddress::IsFileAddress(job.url)) {
        std::string why = FileAddress::CheckInside(job.url, app.services().dataFolder());
        if (!why.empty()) {
            refused_.push_back({job.id, 0, {}, why});
            return;
        }
    }
    // The worker takes the form's bytes: the request has no use for them once sent, and an
    // upload of megabytes is then held once, not twice.
    std::vector<uint8_t> form = std::move(job.form.bytes);
    // The request keeps its job without the bytes, as Describe and Abort still need the address
    // and id.
    HttpJob submitted = job;
    submitted.form.bytes = std::move(form);
    worker().Submit(std::move(submitted));
}

void HttpClient::Forget(uint64_t id) {
    // The worker is told only if the request was still pending.
    if (pending_.erase(id) && worker_) worker_->Cancel(id);
}

void HttpClient::CancelOrphans() {
    std::vector<std::shared_ptr<HttpRequest>> orphans;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.hasOwner && !ObjectRegistry::Find(it->second.owner)) {
            if (worker_) worker_->Cancel(it->first);
            orphans.push_back(std::move(it->second.request));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Requests are finished after the walk, when pending_ no longer holds them.
    for (auto& r : orphans) {
        Log::Info("HTTP " + r->Describe() + " cancelled: its owner was destroyed");
        r->FinishCancelled("cancelled: the owner was destroyed");
    }
}

void HttpClient::ReadInput() {
    // Comes first, so an outcome that is ready for a destroyed owner finds no entry and its
    // callback does not run.
    CancelOrphans();
    std::vector<HttpOutcome> outcomes;
    outcomes.swap(refused_);
    if (worker_) {
        auto done = worker_->TakeFinished();
        std::move(done.begin(), done.end(), std::back_inserter(outcomes));
    }
    // Take every finished request out first: a callback may send new ones.
    std::vector<std::shared_ptr<HttpRequest>> finished;
    for (auto& outcome : outcomes) {
        auto it = pending_.find(outcome.id);
        if (it == pending_.end()) continue;  // cancelled meanwhile
        auto request = std::move(it->second.request);
        pending_.erase(it);
        if (!outcome.error.empty())
            Log::Warning("HTTP " + request->Describe() + " failed: " + outcome.error);
        // Takes the error text away, so the warning has to be logged before it.
        request->Finish(std::move(outcome));
        finished.push_back(std::move(request));
    }
    for (auto& request : finished) {
        // Moved out so that a callback holding its own request does not keep it alive forever.
        auto callback = std::move(request->onDone_);
        // A moved-from std::function may still hold a target, so it is cleared explicitly.
        request->onDone_ = nullptr;
        if (callback) Guarded("HTTP " + request->Describe(), [&] { callback(*request); });
    }
}

}  // namespace engine
