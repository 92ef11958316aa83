#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Object.h"

namespace engine {

// Set once by whoever finishes an outside job (an HTTP request, say) on the main thread; a
// routine can wait for it.
class Completion {
public:
    bool done() const { return done_; }
    void Complete() { done_ = true; }

private:
    bool done_ = false;
};

enum class WaitKind {
    None,
    Seconds,
    PhysicsStep,
    EndOfFrame,
    NextFrame,
    Condition,
    Completion,
    Child
};

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0.0;  // game time, for Seconds
    uint64_t frame = 0;  // frame count when the wait began
    uint64_t step = 0;   // physics step count when the wait began
    std::function<bool()> condition;
    std::shared_ptr<Completion> completion;
};

// A timed routine: a coroutine that runs eagerly up to its first wait and is then resumed by the
// app's scheduler. Routines can await other routines.
class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::coroutine_handle<promise_type> child;
        std::coroutine_handle<promise_type> parent;

        ~promise_type();
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
#ifdef __EMSCRIPTEN__
            // The browser build's compiler turns a returned handle into a tail call, which
            // WebAssembly without the tail-call feature lacks: the parent is resumed from here.
            // Nothing touches this frame after that (the parent may destroy it).
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto p = h.promise().parent) p.resume();
            }
#else
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto p = h.promise().parent) return p;
                return std::noop_coroutine();
            }
#endif
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept {
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) {
        o.handle_ = nullptr;
    }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool done() const {
        return !handle_ || handle_.done();
    }
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

    // Awaiting a routine suspends the caller until the awaited one has finished.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        void await_suspend(Handle parent) noexcept;
        void await_resume() noexcept;
    };
    ChildAwaiter operator co_await() && {
        return ChildAwaiter{Release()};
    }

private:
    Handle handle_;
};

struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Waits, counted in game time (they stand still while the time scale is 0).
WaitAwaiter WaitSeconds(double seconds);
WaitAwaiter WaitForPhysicsStep();
WaitAwaiter WaitForEndOfFrame();
WaitAwaiter WaitForNextFrame();
// The condition is tested once per frame, from the frame after the wait began.
WaitAwaiter WaitUntil(std::function<bool()> condition);
WaitAwaiter WaitFor(std::shared_ptr<Completion> completion);

struct RoutineState {
    bool finished = false;
};

// The handle a behaviour keeps to test or stop a running routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const { return state_ && !state_->finished; }
    explicit operator bool() const { return IsRunning(); }
    void Stop();

private:
    std::shared_ptr<RoutineState> state_;
};

}  // namespace engine
