/*
 * Keeps a rigid body's settings and motion in the component and passes them on to the Bullet body
 * that PhysicsWorld holds for the entity. Mass, drag and gravity go to the existing body at once,
 * while a change of kinematic state or of enabling has the body rebuilt at the next step or query.
 * A body may therefore be absent between calls, so velocities and forces are also kept here.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <limits>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletIncludes.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// An entity can have a static body made from its colliders alone, so the body counts only if it
// was built for this very component.
PhysicsBody* BodyOf(const Rigidbody& rb) {
    PhysicsWorld* w = PhysicsWorld::Get();
    PhysicsBody* b = w ? w->BodyOf(rb.entity()) : nullptr;
    return b && b->rigidbody.get() == &rb ? b : nullptr;
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

// Only settings are copied; velocities and pending forces are left out, so a copy does not inherit
// motion.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_) {}

void Rigidbody::SetMass(float mass) {
    // Written as a negated comparison so that NaN is caught too. Infinity becomes 1e7; zero,
    // negatives and NaN become 1e-7.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        bool huge = mass == std::numeric_limits<float>::infinity();
        Log::Warning("Rigidbody of \"" + name() + "\": mass " + std::to_string(mass) +
                     " is not usable; using " + (huge ? "1e7" : "1e-7"));
        mass = huge ? 1e7f : 1e-7f;
    }
    mass_ = mass;
    ApplySettings();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = drag >= 0.0f && std::isfinite(drag) ? drag : 0.0f;
    // NaN was stored as 0 and compares unequal to everything, so it is reported like a negative
    // value.
    if (drag_ != drag)
        Log::Warning("Rigidbody of \"" + name() + "\": drag " + std::to_string(drag) +
                     " replaced by 0");
    ApplySettings();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag >= 0.0f && std::isfinite(drag) ? drag : 0.0f;
    if (angularDrag_ != drag)
        Log::Warning("Rigidbody of \"" + name() + "\": angular drag " + std::to_string(drag) +
                     " replaced by 0");
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    ApplySettings();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    // Needs a rebuild, because the world counts bodies as dynamic or kinematic when it adds and
    // removes them.
    Changed();
}

void Rigidbody::ApplySettings() {
    if (!isActiveAndEnabled()) return;
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->ApplySettings(*this);
}

void Rigidbody::Changed() {
    if (!isActiveAndEnabled()) return;
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->MarkChanged(entity());
}

Vec3 Rigidbody::velocity() const {
    const PhysicsBody* b = BodyOf(*this);
    // Steps change the velocity inside Bullet, so the body's value comes first; the field answers
    // while there is no body.
    return b ? FromBt(b->object().getLinearVelocity()) : velocity_;
}

Vec3 Rigidbody::angularVelocity() const {
    const PhysicsBody* b = BodyOf(*this);
    return b ? FromBt(b->object().getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (!Finite(v)) {
        Log::Warning("Rigidbody of \"" + name() + "\": a velocity that is not finite was ignored");
        return;
    }
    velocity_ = v;
    if (PhysicsBody* b = BodyOf(*this); b && b->dynamic) {
        b->object().setLinearVelocity(ToBt(v));
        // Setting a velocity does not wake a sleeping body in Bullet, and a sleeping body is not
        // moved.
        b->object().activate(true);
    }
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!Finite(w)) {
        Log::Warning("Rigidbody of \"" + name() +
                     "\": an angular velocity that is not finite was ignored");
        return;
    }
    angularVelocity_ = w;
    if (PhysicsBody* b = BodyOf(*this); b && b->dynamic) {
        b->object().setAngularVelocity(ToBt(w));
        b->object().activate(true);
    }
}

// A force acts over the next step, an impulse at once: on a free body of mass 2, a force of 10
// over a 0.02 s step adds 0.1 to the velocity, an impulse of 10 adds 5.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!Finite(force)) {
        Log::Warning("Rigidbody of \"" + name() + "\": a force that is not finite was ignored");
        return;
    }
    if (isKinematic_) return;
    PhysicsBody* b = BodyOf(*this);
    // The body can still be kinematic just after SetKinematic(false), until the rebuild; the push
    // waits for the new body.
    if (!b || b->kinematic) {
        // No body yet (just enabled): the next one takes it.
        (mode == ForceMode::Force ? pendingForce_ : pendingImpulse_) += force;
        return;
    }
    // Bullet keeps forces until the end of the next step and folds them in there.
    if (mode == ForceMode::Force)
        b->object().applyCentralForce(ToBt(force));
    else
        b->object().applyCentralImpulse(ToBt(force));
    b->object().activate(true);
}

bool Rigidbody::IsSleeping() const {
    const PhysicsBody* b = BodyOf(*this);
    return b && b->dynamic && !b->object().isActive();
}

void Rigidbody::WakeUp() {
    if (PhysicsBody* b = BodyOf(*this); b && b->dynamic) b->object().activate(true);
}

void Rigidbody::OnEnable() {
    // Marking only queues the entity, so enabling several components together leads to one build.
    if (PhysicsWorld* w = PhysicsWorld::GetOrWarn()) w->MarkChanged(entity());
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) {
        Entity& e = entity();
        bool staysActive = e.activeInHierarchy() && !e.IsDestroyed();
        // Must come before the velocities are cleared, since removing a body saves its motion.
        w->Detach(e, staysActive);
        // A disabled body starts again from rest; the colliders may still make a static one.
        velocity_ = angularVelocity_ = Vec3(0.0f);
        w->MarkChanged(e);
    }
}

}  // namespace engine
