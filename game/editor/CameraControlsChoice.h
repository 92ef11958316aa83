#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace game {

// Shows the camera controls the player chose in the settings, as a level does: the movement
// buttons for the analog controller, the joystick for the joystick controller. Both start
// hidden in the scene.
class CameraControlsChoice : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Entity>> analogControls;
    engine::Ref<engine::Entity> joystick;

    void OnFirstFrame() override;
};

}  // namespace game
