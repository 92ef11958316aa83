#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class Entity;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0.0f};         // world space, between the two surfaces
    Vec3 normal{0.0f};        // unit, pointing away from the other collider toward this entity
    float separation = 0.0f;  // negative while the surfaces overlap
};

// What a behaviour learns when its entity starts touching another: the other side, where they
// touch, and how fast the other came at this one (its velocity minus this one's, taken at the
// start of the physics step in which they met).
struct Contact {
    Ref<Collider> collider;      // the other entity's collider
    Ref<Entity> entity;          // the other entity
    Ref<Rigidbody> rigidbody;    // the other entity's Rigidbody, if any
    Ref<Collider> thisCollider;  // this entity's collider
    Vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> points;
};

}  // namespace engine
