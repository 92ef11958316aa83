#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class ForceMode {
    Force,    // continuous: velocity change = force × physics step ÷ mass, over the next step
    Impulse,  // at once: velocity change = impulse ÷ mass
};

// Makes its entity's colliders a moving body: gravity, forces, collisions. Without a collider
// the body still moves but touches nothing. The entity's transform follows the body after
// each physics step; setting the transform moves (teleports) the body.
class Rigidbody : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);  // the settings, not the body nor its motion

    float mass() const { return mass_; }
    void SetMass(float mass);  // above zero; others are logged and replaced
    // Linear and angular drag: each physics step slows the body by drag × step of its speed.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    // A kinematic body is moved only through its transform; it pushes others and ignores forces.
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second about each world axis
    void SetAngularVelocity(Vec3 w);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsBody;
    void Changed();        // rebuilds the body
    void ApplySettings();  // to an existing body

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    // Motion and pushes kept while there is no body; handed to the next one.
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
    Vec3 pendingForce_{0.0f};
    Vec3 pendingImpulse_{0.0f};
};

}  // namespace engine
