#pragma once
// Internal to the physics library: the Bullet object of one entity.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/BulletIncludes.h"

namespace engine {

class Collider;
class Entity;
class Rigidbody;

// An entity's enabled colliders joined into one Bullet object: static, or moving when the
// entity has an enabled Rigidbody (kinematic ones follow the transform).
class PhysicsBody {
public:
    // Null when the entity has neither an enabled collider with a volume nor an enabled Rigidbody.
    static std::unique_ptr<PhysicsBody> Build(Entity& e, float stepSeconds);
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    btRigidBody& object() { return *object_; }
    const btRigidBody& object() const { return *object_; }
    // Group and mask for the broadphase: a body without a volume meets nothing.
    int filterGroup() const;
    int filterMask() const;

    // The collider behind a child of the joined shape (-1 or out of range: the first).
    Collider* ColliderAt(int child) const;
    void ApplySettings(const Rigidbody& rb, float stepSeconds);
    // Moves the body to the entity's pose, as a jump (kinematic ones: as a motion this step).
    void Teleport(Vec3 p, Quat q);
    // Hands the body's motion back to its Rigidbody, or clears it there.
    void SaveMotion(bool keep) const;
    // The fraction of speed Bullet removes per second for a drag (slowdown of drag × step).
    static float DampingFor(float drag, float stepSeconds);

    Ref<Entity> entity;
    uint64_t key = 0;  // the entity's id; the same across rebuilds
    std::vector<Ref<Collider>> colliders;
    Ref<Rigidbody> rigidbody;
    bool dynamic = false;    // moved by the simulation
    bool kinematic = false;  // moved by its transform
    bool trigger = false;
    bool solid = true;    // has a volume
    Vec3 position{0.0f};  // the entity's pose as last exchanged with the body
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    uint64_t stamp = 0;       // Transform::CurrentStamp() when the pose above was exchanged
    bool boxSettled = false;  // static, and its broadphase box is up to date with its pose
    btVector3 velocityBefore{0, 0, 0};  // at the start of the last step
    size_t index = 0;                   // in the world's list

private:
    PhysicsBody() = default;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;  // the parts, then the compound
    std::unique_ptr<btRigidBody> object_;
};

}  // namespace engine
