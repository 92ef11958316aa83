#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A multicast callback: handlers run synchronously in the order they were added. Handlers added
// while the event is being raised run from the next raise on.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    void Add(Handler h) { handlers_.push_back(std::move(h)); }
    Event& operator+=(Handler h) {
        Add(std::move(h));
        return *this;
    }
    void Invoke(Args... args) const {
        if (handlers_.empty()) return;
        std::vector<Handler> snapshot = handlers_;
        for (auto& h : snapshot) h(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }
    bool HasHandlers() const { return !handlers_.empty(); }
    size_t HandlerCount() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    std::vector<Handler> handlers_;
};

}  // namespace engine
