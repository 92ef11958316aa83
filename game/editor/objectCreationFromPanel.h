#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

// The element panel's buttons for every element but the cube. Each fixes the floating element,
// then creates its own (nothing once the building is finished).
class objectCreationFromPanel : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Entity>> cubes;  // what the last call fixed

    // An element from the template of that name.
    void objectCreate(const std::string& name);
    // "Triangle", turned 270° about x and scaled to (0.714, 1.4375, 0.833).
    void createTriangle();
    // From the templates "TriangleLong", "Rectangle", "CylinderElement" and "CylinderLong".
    void createTriangleLong();
    void createRectangle();
    void createCylinder();
    void createCylinderLong();

    static constexpr engine::Vec3 TRIANGLE_EULER{270.0f, 0.0f, 0.0f};
    static constexpr engine::Vec3 TRIANGLE_SCALE{0.714f, 1.4375f, 0.833f};
};

}  // namespace game
