#pragma once
#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

struct Contact;
class Collider;

// A component with game logic. The app calls its steps in the frame order: the first-frame step
// once before the first per-frame step, the per-frame and physics steps while it is active and
// enabled, the GUI pass, contact and trigger steps, pointer press and drag over its collider,
// and the app-quit step.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other);
    ~Behaviour() override;

    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnGui() {}
    virtual void OnAppQuit() {}
    virtual void OnContactStart(const Contact&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnPointerDownOver() {}
    virtual void OnPointerDragOver() {}

    // Takes over a routine that has already run up to its first wait. It ends with this
    // behaviour's destruction or its entity's deactivation.
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

    bool started() const { return started_; }

private:
    friend class App;
    friend class RoutineScheduler;
    bool started_ = false;
    bool pendingStart_ = false;
    size_t listIndex_ = static_cast<size_t>(-1);
    int routineCount_ = 0;
};

}  // namespace engine
