#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/play/GameController.h"

namespace game {

// Notices a building element touching this entity (the ground, say) and scores it as fallen.
class BuildingDamageObserver : public engine::Behaviour {
public:
    engine::Ref<GameController> gameController;

    void OnContactStart(const engine::Contact& contact) override;

private:
    bool warned_ = false;
};

}  // namespace game
