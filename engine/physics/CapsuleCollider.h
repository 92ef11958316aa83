#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along the entity's y: `height` (2 by default) end to end, caps of `radius` (0.5).
// A height below twice the radius gives a ball. Under an uneven scale the radius takes the
// larger of x and z.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height) : radius_(radius), height_(height) {}
    CapsuleCollider(const CapsuleCollider&) = default;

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
