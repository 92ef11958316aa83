/*
 * Implements the coroutine side of timed routines. A wait is stored as a WaitState in the promise
 * of the suspended coroutine, where the scheduler reads it to decide when to resume. Awaiting
 * another routine links the two promises both ways, and the parent then owns the child's frame.
 * The wait functions only describe a wait; its starting point is taken when it is awaited.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace engine {

static WaitState Wait(WaitKind kind) {
    WaitState w;
    w.kind = kind;
    return w;
}

Routine::promise_type::~promise_type() {
    // Destroying a suspended parent thus frees the whole chain below it.
    // ChildAwaiter::await_resume clears this link before it destroys a finished child, so no frame
    // is freed twice.
    if (child) child.destroy();
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing is how the current exception gets a type to catch. Nothing leaves this
        // handler, so the routine counts as finished and a waiting parent carries on.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine stopped on an error: ") + e.what());
    } catch (...) {
        Log::Error("A routine stopped on an unknown error");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    // The link down leads the scheduler to the innermost routine; the link up lets FinalAwaiter
    // continue the parent.
    parent.promise().child = child;
    parent.promise().wait = Wait(WaitKind::Child);
    child.promise().parent = parent;
}

void Routine::ChildAwaiter::await_resume() noexcept {
    if (!child) return;
    auto parent = child.promise().parent;
    if (parent) parent.promise().child = nullptr;
    child.destroy();
    child = nullptr;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    const Time& t = App::Current().time();
    state.frame = t.frameCount;
    state.step = t.fixedStepCount;
    // Turns a duration into a deadline: 2.5 seconds awaited at game time 10 gives 12.5.
    if (state.kind == WaitKind::Seconds) state.until += t.time;
    h.promise().wait = std::move(state);
}

WaitAwaiter WaitSeconds(double seconds) {
    WaitState w;
    w.kind = WaitKind::Seconds;
    w.until = seconds;
    return {std::move(w)};
}
WaitAwaiter WaitForPhysicsStep() {
    return {Wait(WaitKind::PhysicsStep)};
}
WaitAwaiter WaitForEndOfFrame() {
    return {Wait(WaitKind::EndOfFrame)};
}
WaitAwaiter WaitForNextFrame() {
    return {Wait(WaitKind::NextFrame)};
}
WaitAwaiter WaitUntil(std::function<bool()> condition) {
    WaitState w;
    w.kind = WaitKind::Condition;
    w.condition = std::move(condition);
    return {std::move(w)};
}
WaitAwaiter WaitFor(std::shared_ptr<Completion> completion) {
    WaitState w;
    w.kind = WaitKind::Completion;
    w.completion = std::move(completion);
    return {std::move(w)};
}

void RoutineHandle::Stop() {
    if (!IsRunning() || !App::HasCurrent()) return;
    App::Current().routines().Stop(state_);
}

}  // namespace engine
