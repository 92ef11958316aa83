#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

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

    // The per-frame, physics and GUI steps a behaviour type overrides; the app calls only those.
    enum Step : uint8_t { kFrameStep = 1, kPhysicsStep = 2, kGuiStep = 4 };
    static constexpr size_t kStepKinds = 3;
    template <class T>
    static constexpr uint8_t StepsOf() {
        uint8_t steps = 0;
        if (!std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>) steps |= kFrameStep;
        if (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Behaviour::*)()>)
            steps |= kPhysicsStep;
        if (!std::is_same_v<decltype(&T::OnGui), void (Behaviour::*)()>) steps |= kGuiStep;
        return steps;
    }
    void SetSteps(uint8_t steps) { steps_ = steps; }

private:
    friend class App;
    friend class RoutineScheduler;
    static constexpr size_t kNotListed = static_cast<size_t>(-1);
    bool started_ = false;
    bool pendingStart_ = false;
    uint8_t steps_ = kFrameStep | kPhysicsStep | kGuiStep;
    std::array<size_t, kStepKinds + 1> listIndex_{kNotListed, kNotListed, kNotListed, kNotListed};
    int routineCount_ = 0;
};

}  // namespace engine
