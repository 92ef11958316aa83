/*
 * Makes a Bullet hull from the stored points each time a shape is asked for, working on a scaled
 * and thinned copy so that `points_` keeps its full list for a later scale. SetPoints requests a
 * rebuild even when the points are the same.
 */
#include "engine/physics/ConvexHullCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BulletIncludes.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {
constexpr float kSamePoint = 1e-4f;
}  // namespace

ConvexHullCollider::ConvexHullCollider(const Mesh& mesh) : points_(mesh.positions()) {}

void ConvexHullCollider::SetPoints(std::vector<Vec3> points) {
    points_ = std::move(points);
    Changed();
}

std::unique_ptr<btCollisionShape> ConvexHullCollider::CreateShape(Vec3 scale) const {
    std::vector<Vec3> distinct;
    for (Vec3 p : points_) {
        p *= scale;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        // Distances are compared after scaling: points 0.005 apart under a scale of 0.01 end up
        // 0.00005 apart and merge.
        bool seen = std::any_of(distinct.begin(), distinct.end(),
                                [&](Vec3 q) { return glm::length(q - p) < kSamePoint; });
        if (!seen) distinct.push_back(p);
    }
    if (distinct.size() < 3) {
        Log::Warning("Convex hull collider of \"" + name() + "\" has " +
                     std::to_string(distinct.size()) +
                     " distinct points; it collides with nothing");
        return nullptr;
    }
    auto shape = std::make_unique<btConvexHullShape>();
    for (Vec3 p : distinct) shape->addPoint(ToBt(p), false);
    // The points were added without updating the box, so it must be computed once here.
    shape->recalcLocalAabb();
    // A hull's margin lies outside its points; a thin one keeps resting hulls on the surface.
    shape->setMargin(tuning::kHullMargin);
    return shape;
}

}  // namespace engine
