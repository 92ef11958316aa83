#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace game {

// The element panel's cube button.
class createCube : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Entity>> cubes;  // what the last call fixed

    // Fixes the floating element, then creates a "cube" element (unless the building is
    // finished).
    void cube();
};

}  // namespace game
