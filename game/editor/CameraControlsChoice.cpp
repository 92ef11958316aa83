/*
 * Switches the controls once, on the first frame, by the manager's controller type; without a
 * GameManager the analog ones show, and empty references are skipped.
 */
#include "game/editor/CameraControlsChoice.h"

#include "game/core/GameManager.h"

namespace game {

void CameraControlsChoice::OnFirstFrame() {
    GameManager* manager = GameManager::Instance();
    const ControllerType type = manager ? manager->Controller() : ControllerType::Analog;
    for (const auto& control : analogControls)
        if (engine::Entity* e = control.get()) e->SetActive(type == ControllerType::Analog);
    if (engine::Entity* e = joystick.get()) e->SetActive(type == ControllerType::Joystick);
}

}  // namespace game
