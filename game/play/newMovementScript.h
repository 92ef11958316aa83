#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/core/GameManager.h"

namespace game {

// Turns its entity under a finger or mouse drag that began off the widgets, unless a camera
// control is being held; never rolls.
class newMovementScript : public engine::Behaviour {
public:
    float speed = 7.0f;
    engine::Ref<GameManager> gameManager;

    void OnCreate() override;
    void OnFrame() override;
};

}  // namespace game
