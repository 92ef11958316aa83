#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` (1 × 1 × 1 by default) about the collider's centre.
class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(Vec3 size) : size_(size) {}
    BoxCollider(const BoxCollider&) = default;

    Vec3 size() const { return size_; }
    void SetSize(Vec3 s);

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;

private:
    Vec3 size_{1.0f};
};

}  // namespace engine
