#pragma once
#include "engine/physics/RoundCollider.h"

namespace engine {

// An upright cylinder (along the entity's y) of `radius` 0.5 and `height` 2 by default; under
// an uneven scale the radius takes the larger of x and z.
class CylinderCollider : public RoundCollider {
public:
    CylinderCollider() = default;
    CylinderCollider(float radius, float height) : RoundCollider(radius, height) {}
    CylinderCollider(const CylinderCollider&) = default;

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
};

}  // namespace engine
