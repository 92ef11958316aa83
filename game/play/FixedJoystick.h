#pragma once
#include "engine/core/Object.h"
#include "engine/ui/Joystick.h"
#include "game/core/GameManager.h"
#include "game/play/cameraMovement.h"

namespace game {

// The game's on-screen joystick: moves the camera while held and lights the marker of the
// quadrant the handle is in.
class FixedJoystick : public engine::Joystick {
public:
    engine::Ref<engine::Entity> joystickFocusTL;
    engine::Ref<engine::Entity> joystickFocusTR;
    engine::Ref<engine::Entity> joystickFocusBL;
    engine::Ref<engine::Entity> joystickFocusBR;
    engine::Ref<engine::Entity> lastEnabledFocus;
    engine::Ref<game::cameraMovement> cameraMovement;
    engine::Ref<GameManager> gameManager;

    void OnCreate() override;
    void OnFrame() override;

private:
    void OnJoystickDrag();
    void OnJoystickRelease();
};

}  // namespace game
