#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

// Aims the classic cannon: a drag of the primary pointer (the mouse, or the first finger) that
// began off every widget turns its entity, the camera, left and right and up and down between
// two limits; it never rolls. A press on the fire button or a menu button never turns it.
class ClassicAim : public engine::Behaviour {
public:
    // Per reference unit of drag (Canvas::FitScale): the same on every screen and at every frame
    // rate; the scene chooses newMovementScript::FingerSpeed for its lens.
    float degreesPerUnit = 0.07f;
    float lowestPitch = -15.0f;  // degrees; looking up is negative
    float highestPitch = 50.0f;  // looking down

    void OnFrame() override;

private:
    bool dragging_ = false;
    engine::Vec2 last_{0.0f};
};

}  // namespace game
