/*
 * Setting a size the collider already has returns early, without a rebuild; ScaledRadius drops the
 * scale's sign, so a mirrored entity measures the same.
 */
#include "engine/physics/RoundCollider.h"

#include <algorithm>

namespace engine {

void RoundCollider::SetRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    Changed();
}

void RoundCollider::SetHeight(float h) {
    if (h == height_) return;
    height_ = h;
    Changed();
}

float RoundCollider::ScaledRadius(Vec3 scale) const {
    Vec3 s = glm::abs(scale);
    return UsableHalfSize(radius_ * std::max(s.x, s.z), "radius");
}

}  // namespace engine
