#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// An upright cylinder (along the entity's y) of `radius` 0.5 and `height` 2 by default; under
// an uneven scale the radius takes the larger of x and z.
class CylinderCollider : public Collider {
public:
    CylinderCollider() = default;
    CylinderCollider(float radius, float height) : radius_(radius), height_(height) {}
    CylinderCollider(const CylinderCollider&) = default;

    float radius() const { return radius_; }
    float height() const { return height_; }
    void SetRadius(float r);
    void SetHeight(float h);

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

}  // namespace engine
