/*
 * Counts bytes against a limit with a compare-and-swap loop, which rereads the total whenever
 * another thread changed it first.
 */
#include "server/PendingBytes.h"

namespace server {

bool PendingBytes::Take(std::size_t n) {
    std::size_t held = held_.load(std::memory_order_relaxed);
    do {
        if (held + n > limit_) return false;
    } while (!held_.compare_exchange_weak(held, held + n, std::memory_order_relaxed));
    return true;
}

}  // namespace server
