#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletIncludes.h"

namespace engine {

void CapsuleCollider::SetRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    Changed();
}

void CapsuleCollider::SetHeight(float h) {
    if (h == height_) return;
    height_ = h;
    Changed();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vec3 scale) const {
    Vec3 s = glm::abs(scale);
    float r = UsableHalfSize(radius_ * std::max(s.x, s.z), "radius");
    float total = std::fabs(height_ * s.y);
    // Bullet's height is the straight part between the two cap centres.
    float straight = std::isfinite(total) ? std::max(0.0f, total - 2.0f * r) : 0.0f;
    return std::make_unique<btCapsuleShape>(r, straight);
}

}  // namespace engine
