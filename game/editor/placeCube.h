#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace game {

// The "Place" button: fixes the floating element where it stands.
class placeCube : public engine::Behaviour {
public:
    engine::Ref<engine::Entity> currentCube;  // what the last call fixed

    // Fixes one floating element, the first found; nothing when none floats.
    void place();
};

}  // namespace game
