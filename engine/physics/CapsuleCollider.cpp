#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletIncludes.h"

namespace engine {

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vec3 scale) const {
    float r = ScaledRadius(scale);
    float total = std::fabs(height() * std::fabs(scale.y));
    // Bullet's height is the straight part between the two cap centres.
    float straight = std::isfinite(total) ? std::max(0.0f, total - 2.0f * r) : 0.0f;
    return std::make_unique<btCapsuleShape>(r, straight);
}

}  // namespace engine
