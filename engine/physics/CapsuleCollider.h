#pragma once
#include "engine/physics/RoundCollider.h"

namespace engine {

// A capsule along the entity's y: `height` (2 by default) end to end, caps of `radius` (0.5).
// A height below twice the radius gives a ball. Under an uneven scale the radius takes the
// larger of x and z.
class CapsuleCollider : public RoundCollider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height) : RoundCollider(radius, height) {}
    CapsuleCollider(const CapsuleCollider&) = default;

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
};

}  // namespace engine
