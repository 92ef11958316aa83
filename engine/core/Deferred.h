#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <utility>

namespace engine {

// A value made the first time it is read: `make` runs once, on the thread that reads first, and
// is dropped afterwards; every read from then on, from any thread, sees what it made. Neither
// copied nor moved: whatever holds one is shared (resources are), never copied.
template <class T>
class Deferred {
public:
    explicit Deferred(T value) : value_(std::move(value)), made_(true) {}
    explicit Deferred(std::function<T()> make) : make_(std::move(make)) {}
    Deferred(const Deferred&) = delete;
    Deferred& operator=(const Deferred&) = delete;

    const T& get() const {
        if (!made_.load(std::memory_order_acquire)) Make();
        return value_;
    }
    bool made() const { return made_.load(std::memory_order_acquire); }

private:
    void Make() const {
        std::lock_guard lock(mutex_);
        if (made_.load(std::memory_order_relaxed)) return;
        if (make_) value_ = make_();
        make_ = nullptr;
        made_.store(true, std::memory_order_release);
    }

    mutable std::mutex mutex_;
    mutable std::function<T()> make_;
    mutable T value_{};
    mutable std::atomic<bool> made_{false};
};

}  // namespace engine
