#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A multicast callback: handlers run synchronously in the order they were added. Handlers added
// while the event is being raised run from the next raise on; a handler removed while it is
// being raised still runs in that raise. A subscriber that lives shorter than the event (a
// scene's behaviour on a service that outlives scenes) keeps what Add returned and removes its
// handler when it goes: a handler left behind runs for the rest of the event's life.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    // Names one added handler; 0 names none.
    using Subscription = uint64_t;

    Subscription Add(Handler h) {
        handlers_.push_back({++lastSubscription_, std::move(h)});
        return lastSubscription_;
    }
    Event& operator+=(Handler h) {
        Add(std::move(h));
        return *this;
    }
    // True when the handler was still there.
    bool Remove(Subscription subscription) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->subscription == subscription) {
                handlers_.erase(it);
                return true;
            }
        return false;
    }
    void Invoke(Args... args) const {
        if (handlers_.empty()) return;
        std::vector<Entry> snapshot = handlers_;
        for (auto& e : snapshot) e.handler(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }
    bool HasHandlers() const { return !handlers_.empty(); }
    size_t HandlerCount() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    struct Entry {
        Subscription subscription;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    Subscription lastSubscription_ = 0;
};

}  // namespace engine
