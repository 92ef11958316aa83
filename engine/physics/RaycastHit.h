#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;

// The nearest surface a ray met.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};       // unit, facing the ray's origin side
    float distance = 0.0f;   // from the ray's origin
    Ref<Collider> collider;  // reads null once the collider is gone
};

}  // namespace engine
