/*
 * Builds a Bullet sphere from the radius and the entity's scale: radius 0.5 under scale (1, -3, 2)
 * asks for 1.5, signs being dropped.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletIncludes.h"

namespace engine {

void SphereCollider::SetRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    Changed();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vec3 scale) const {
    Vec3 s = glm::abs(scale);
    float r = UsableHalfSize(radius_ * std::max({s.x, s.y, s.z}), "radius");
    return std::make_unique<btSphereShape>(r);
}

}  // namespace engine
