/*
 * Builds an upright Bullet cylinder from half sizes, both already made usable.
 */
#include "engine/physics/CylinderCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletIncludes.h"

namespace engine {

std::unique_ptr<btCollisionShape> CylinderCollider::CreateShape(Vec3 scale) const {
    float r = ScaledRadius(scale);
    float h = UsableHalfSize(height() * std::fabs(scale.y) * 0.5f, "height");
    auto shape = std::make_unique<btCylinderShape>(btVector3(r, h, r));
    // The margin lies inside the shape: for r = 0.5 and h = 0.02 it is at most 0.01.
    shape->setMargin(std::min(btScalar(tuning::kMargin), std::min(r, h) * 0.5f));
    return shape;
}

}  // namespace engine
