#include "engine/physics/CylinderCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletIncludes.h"

namespace engine {

void CylinderCollider::SetRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    Changed();
}

void CylinderCollider::SetHeight(float h) {
    if (h == height_) return;
    height_ = h;
    Changed();
}

std::unique_ptr<btCollisionShape> CylinderCollider::CreateShape(Vec3 scale) const {
    Vec3 s = glm::abs(scale);
    float r = UsableHalfSize(radius_ * std::max(s.x, s.z), "radius");
    float h = UsableHalfSize(height_ * s.y * 0.5f, "height");
    auto shape = std::make_unique<btCylinderShape>(btVector3(r, h, r));
    shape->setMargin(std::min(btScalar(tuning::kMargin), std::min(r, h) * 0.5f));
    return shape;
}

}  // namespace engine
