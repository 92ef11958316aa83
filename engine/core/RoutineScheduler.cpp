/*
 * Runs routines by polling: a pass for one phase checks the innermost coroutine of every record
 * and resumes those whose wait is over. A record owns the outermost frame, while the shared
 * RoutineState tells handles whether it has ended. Records are only marked as finished during a
 * pass and erased once no pass is active, so indexes stay valid while routines start or stop
 * others.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Behaviour* owner) {
    auto state = std::make_shared<RoutineState>();
    // The routine has already run up to its first wait. One that is empty or never waited needs no
    // record, and its frame goes with the parameter.
    if (routine.done()) {
        state->finished = true;
        return RoutineHandle(state);
    }
    Record r;
    r.top = routine.Release();
    r.owner = owner;
    // StopOwnedBy relies on this count to return early, and End takes it back.
    if (owner) ++owner->routineCount_;
    r.state = state;
    records_.push_back(std::move(r));
    return RoutineHandle(state);
}

bool RoutineScheduler::Ready(const WaitState& w, Phase phase, const Time& t) {
    switch (phase) {
        case Phase::PhysicsStep:
            // A wait begun at step 7 ends at step 8, never within the step that began it.
            return w.kind == WaitKind::PhysicsStep && t.fixedStepCount > w.step;
        case Phase::EndOfFrame:
            // No count is compared, so a wait begun earlier in a frame can end in that same frame.
            return w.kind == WaitKind::EndOfFrame;
        case Phase::Frame:
            switch (w.kind) {
                case WaitKind::Seconds:
                    // The frame test makes even a wait of 0 seconds last until a later frame.
                    return t.frameCount > w.frame && t.time >= w.until;
                case WaitKind::NextFrame:
                    return t.frameCount > w.frame;
                case WaitKind::Condition:
                    return t.frameCount > w.frame && (!w.condition || w.condition());
                case WaitKind::Completion:
                    // A null completion counts as done, and one already done needs no new frame.
                    return !w.completion || w.completion->done();
                default:
                    return false;
            }
    }
    return false;
}

void RoutineScheduler::Resume(Phase phase, const Time& time) {
    ++depth_;
    // Routines started during this pass are appended past n and first looked at in a later pass.
    size_t n = records_.size();
    for (size_t i = 0; i < n; ++i) {
        if (records_[i].state->finished || records_[i].running) continue;
        // A parent waiting for a child has no readiness of its own, so the deepest child decides.
        // When it finishes, it resumes its parent within the same resume call.
        Routine::Handle leaf = records_[i].top;
        while (leaf.promise().child) leaf = leaf.promise().child;
        bool ready;
        try {
            ready = Ready(leaf.promise().wait, phase, time);
        } catch (const std::exception& e) {
            Log::Error(std::string("A routine's wait condition failed: ") + e.what());
            // A throwing condition ends the whole chain, not just the innermost routine.
            records_[i].stopRequested = true;
            End(records_[i]);
            continue;
        }
        if (!ready) continue;
        // While this is set, a nested Resume skips the record and Stop leaves its frame alone,
        // since a coroutine must not be destroyed while it executes.
        records_[i].running = true;
        leaf.resume();
        Record& r = records_[i];  // the vector may have grown while the routine ran
        r.running = false;
        if (r.stopRequested || r.top.done()) End(r);
    }
    --depth_;
    if (depth_ == 0) Compact();
}

void RoutineScheduler::End(Record& r) {
    if (r.state->finished) return;
    // Set before the frame is destroyed, so an End reached from a destructor in that frame returns
    // at once.
    r.state->finished = true;
    if (r.owner) --r.owner->routineCount_;  // owners end their routines before they are freed
    if (r.top) r.top.destroy();
    r.top = nullptr;
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
    for (Record& r : records_) {
        if (r.state != state) continue;
        if (r.running)
            r.stopRequested = true;  // it stops itself: end it once it has suspended
        else
            End(r);
        return;
    }
}

void RoutineScheduler::StopOwnedBy(Behaviour& owner) {
    if (owner.routineCount_ <= 0) return;
    for (Record& r : records_) {
        if (r.owner != &owner || r.state->finished) continue;
        if (r.running)
            r.stopRequested = true;
        else
            End(r);
    }
    // Erasing inside a pass would shift the records that Resume reaches by index.
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAll() {
    for (Record& r : records_)
        if (!r.running) End(r);
    if (depth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    std::erase_if(records_, [](const Record& r) { return r.state->finished && !r.running; });
}

size_t RoutineScheduler::runningCount() const {
    return static_cast<size_t>(std::count_if(records_.begin(), records_.end(),
                                             [](const Record& r) { return !r.state->finished; }));
}

}  // namespace engine
