#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include "engine/physics/BulletIncludes.h"

namespace engine {

void BoxCollider::SetSize(Vec3 s) {
    if (s == size_) return;
    size_ = s;
    Changed();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vec3 scale) const {
    Vec3 h = size_ * scale * 0.5f;
    btVector3 half(UsableHalfSize(h.x, "width"), UsableHalfSize(h.y, "height"),
                   UsableHalfSize(h.z, "depth"));
    auto shape = std::make_unique<btBoxShape>(half);
    // The margin lies inside a box; keep it thinner than the thinnest side.
    shape->setMargin(
        std::min(btScalar(tuning::kMargin), std::min({half.x(), half.y(), half.z()}) * 0.5f));
    return shape;
}

}  // namespace engine
