#pragma once

#include <atomic>
#include <cstddef>

namespace server {

// Bytes held for requests that are not answered yet, over every connection, against a limit:
// what their bodies hold in memory, or what their spool files hold on disk. A body that would
// take the total past the limit is refused, so that slow or unfinished uploads cannot hold more
// than the server is configured for. Safe from any thread.
class PendingBytes {
public:
    explicit PendingBytes(std::size_t limit) : limit_(limit) {}
    // Counts n more, or nothing and false when that would pass the limit.
    bool Take(std::size_t n);
    void Give(std::size_t n) { held_.fetch_sub(n, std::memory_order_relaxed); }
    std::size_t Held() const { return held_.load(std::memory_order_relaxed); }

private:
    std::size_t limit_;
    std::atomic<std::size_t> held_{0};
};

}  // namespace server
