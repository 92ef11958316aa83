#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A ball of `radius` (0.5 by default); under an uneven scale it takes the largest axis.
class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius) : radius_(radius) {}
    SphereCollider(const SphereCollider&) = default;

    float radius() const { return radius_; }
    void SetRadius(float r);

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
