#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/net/HttpTransfer.h"

namespace engine {

// One thread that runs every transfer through a curl multi handle. The main thread hands jobs
// in and takes outcomes out; only the queues below are shared, under `mutex_`.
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
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> transfers_;  // worker thread only
    std::thread thread_;
};

}  // namespace engine
