#pragma once
#include <memory>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/render/PrimitiveMesh.h"

namespace engine {
class Scene;
}

namespace game::world {

// Where a shape stands under its parent (or in the world, without one): its position, its size
// (the primitive's scale) and its rotation in Euler degrees.
struct Placement {
    engine::Vec3 at{0.0f};
    engine::Vec3 size{1.0f};
    engine::Vec3 euler{0.0f};
};

// A shape that is only seen: the primitive's mesh drawn with `material`, and no collider, so
// that it catches neither rays nor bodies.
engine::Entity& CreateShape(engine::Scene& scene, std::string name, engine::PrimitiveType type,
                            std::shared_ptr<engine::Material> material, Placement placement = {},
                            engine::Transform* parent = nullptr);

// A shape that is also solid: the primitive's mesh and its collider (no rigid body).
engine::Entity& CreateSolidShape(engine::Scene& scene, std::string name, engine::PrimitiveType type,
                                 std::shared_ptr<engine::Material> material,
                                 Placement placement = {}, engine::Transform* parent = nullptr);

}  // namespace game::world
