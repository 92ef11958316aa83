#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/net/HttpTransfer.h"

namespace engine {

// On the desktop, one thread that runs every transfer through a curl multi handle: the main
// thread hands jobs in and takes outcomes out; only the queues below are shared, under `mutex_`.
// In the browser, the browser's own fetch runs them and reports on the page's one thread between
// frames; a refused, failed or timed-out request is a failed one, as on the desktop.
class HttpWorker {
public:
    // Bodies larger than this end the transfer with an error instead of filling memory.
    static constexpr size_t kMaxResponseBytes = 64u << 20;

    HttpWorker();
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    void Submit(HttpJob job);
    void Cancel(uint64_t id);
    std::vector<HttpOutcome> TakeFinished();

private:
    struct Transfer;
#ifdef __EMSCRIPTEN__
    static void Finished(void* fetch);
    void ReadLocalFile(const HttpJob& job);

    std::unordered_map<uint64_t, Transfer*> transfers_;  // owned; freed as each one ends
    std::vector<HttpOutcome> finished_;
#else
    void Run();
    void Start(HttpJob job);
    void Drop(uint64_t id);
    void Collect();
    void Wake();

    std::mutex mutex_;
    std::vector<HttpJob> submitted_;
    std::vector<uint64_t> cancelled_;
    std::vector<HttpOutcome> finished_;
    bool stop_ = false;

    void* multi_ = nullptr;  // CURLM*, used by the worker thread only (wake-ups aside)
    std::unordered_map<uint64_t, std::unique_ptr<Transfer> > transfers_;  // worker thread only
    std::thread thread_;
#endif
};

}  // namespace engine
