#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class Mesh;

// The convex hull of a set of points in the entity's space (wedges, prisms). Fewer than three
// distinct points give no volume (logged).
class ConvexHullCollider : public Collider {
public:
    ConvexHullCollider() = default;
    explicit ConvexHullCollider(std::vector<Vec3> points) : points_(std::move(points)) {}
    explicit ConvexHullCollider(const Mesh& mesh);
    ConvexHullCollider(const ConvexHullCollider&) = default;

    const std::vector<Vec3>& points() const { return points_; }
    void SetPoints(std::vector<Vec3> points);

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;

private:
    std::vector<Vec3> points_;
};

}  // namespace engine
