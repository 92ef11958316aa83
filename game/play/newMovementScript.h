#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/core/GameManager.h"

namespace game {

// Turns its entity under a finger or mouse drag that began off the widgets, unless a camera
// control is being held; never rolls. The turn is the drag's alone, measured in the default
// canvas's reference units (Canvas::FitScale), so the same finger movement turns the same
// whatever the frame rate and the screen's size.
class newMovementScript : public engine::Behaviour {
public:
    float speed = 7.0f;  // degrees per reference unit of drag; scenes choose FingerSpeed
    engine::Ref<GameManager> gameManager;

    void OnCreate() override;
    void OnFrame() override;

    // The speed at which a drag across the reference width (1280) turns a camera of this vertical
    // field of view by its width of view on a 16:9 screen, so the building follows the finger.
    static float FingerSpeed(float verticalFieldOfView);
};

}  // namespace game
