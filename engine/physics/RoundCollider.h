#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// The settings a collider round about the entity's y shares: its `radius` (0.5 by default) and
// its `height` end to end (2). A change rebuilds the shape. Under an uneven scale the radius
// takes the larger of x and z. Not a collider of its own: its shapes are its subclasses'.
class RoundCollider : public Collider {
public:
    float radius() const { return radius_; }
    float height() const { return height_; }
    void SetRadius(float r);
    void SetHeight(float h);

protected:
    RoundCollider() = default;
    RoundCollider(float radius, float height) : radius_(radius), height_(height) {}
    RoundCollider(const RoundCollider&) = default;

    // The radius under `scale`, made usable (logged when it is not).
    float ScaledRadius(Vec3 scale) const;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

}  // namespace engine
