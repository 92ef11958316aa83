/*
 * Builds and updates the Bullet object that stands for one entity. Build takes a snapshot of the
 * pose, joins the collider shapes, then moves velocities and waiting forces from the Rigidbody
 * into the new object; SaveMotion carries them the other way, so on a rebuild it has to run on the
 * old body before Build makes the new one. The body owns its shapes, and Bullet holds plain
 * pointers to them.
 */
#include "engine/physics/PhysicsBody.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

PhysicsBody::~PhysicsBody() = default;

std::unique_ptr<PhysicsBody> PhysicsBody::Build(Entity& e, float stepSeconds) {
    Rigidbody* rb = e.GetComponent<Rigidbody>();
    // A disabled Rigidbody counts as none, so the colliders then make a static body.
    if (rb && !rb->isActiveAndEnabled()) rb = nullptr;

    std::unique_ptr<PhysicsBody> body(new PhysicsBody);
    const Transform& t = e.transform();
    body->stamp = Transform::CurrentStamp();
    body->position = t.position();
    body->rotation = t.rotation();
    body->scale = t.lossyScale();

    std::vector<Collider*> used;
    bool anyTrigger = false, anySolid = false;
    for (Collider* c : e.GetComponents<Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        std::unique_ptr<btCollisionShape> shape = c->CreateShape(body->scale);
        if (!shape) continue;
        // `used` and `shapes_` grow together, so entry i of both belongs to the same collider. The
        // compound's child numbers and ColliderAt depend on this.
        used.push_back(c);
        body->shapes_.push_back(std::move(shape));
        (c->isTrigger() ? anyTrigger : anySolid) = true;
    }
    if (used.empty() && !rb) return nullptr;
    if (anyTrigger && anySolid)
        Log::Warning("\"" + e.name() +
                     "\" has trigger and solid colliders; all of them act as solid");
    body->trigger = anyTrigger && !anySolid;
    body->solid = !used.empty();

    btCollisionShape* shape;
    if (used.empty()) {
        // A Rigidbody alone still needs a shape for Bullet; its filter lets it meet nothing.
        body->shapes_.push_back(std::make_unique<btSphereShape>(0.5f));
        shape = body->shapes_.back().get();
    } else if (used.size() == 1 && used[0]->center() == Vec3(0.0f)) {
        shape = body->shapes_[0].get();
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(used.size()));
        for (size_t i = 0; i < used.size(); ++i) {
            // The body's transform carries no scale, so the offset is scaled here: a centre of (0,
            // 1, 0) under a scale of 2 puts the child at (0, 2, 0).
            btTransform local(btQuaternion::getIdentity(), ToBt(used[i]->center() * body->scale));
            compound->addChildShape(local, body->shapes_[i].get());
        }
        shape = compound.get();
        body->shapes_.push_back(std::move(compound));
    }
    for (Collider* c : used) body->colliders.emplace_back(c);

    body->dynamic = rb && !rb->isKinematic();
    body->kinematic = rb && rb->isKinematic();
    // With mass 0 the object starts out static; ApplySettings gives a dynamic body its mass, and a
    // kinematic one stays at 0.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
    info.m_startWorldTransform = btTransform(ToBt(body->rotation), ToBt(body->position));
    info.m_friction = tuning::kFriction;
    info.m_restitution = tuning::kRestitution;
    body->object_ = std::make_unique<btRigidBody>(info);
    btRigidBody& o = *body->object_;
    // Contact callbacks find their way back to this body through the user pointer.
    o.setUserPointer(body.get());

    int flags = o.getCollisionFlags();
    if (body->trigger || !body->solid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (body->kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    // A kinematic body must not fall asleep, or Bullet would stop following its transform.
    if (body->kinematic) o.setActivationState(DISABLE_DEACTIVATION);

    if (rb) {
        body->rigidbody = rb;
        // The mass must be set before the impulse below, which Bullet multiplies by the inverse
        // mass: 6 on a mass of 2 adds a speed of 3, but on the initial mass of 0 it would add
        // nothing.
        body->ApplySettings(*rb, stepSeconds);
        if (body->dynamic) {
            o.setLinearVelocity(ToBt(rb->velocity_));
            o.setAngularVelocity(ToBt(rb->angularVelocity_));
            if (rb->pendingForce_ != Vec3(0.0f)) o.applyCentralForce(ToBt(rb->pendingForce_));
            if (rb->pendingImpulse_ != Vec3(0.0f)) o.applyCentralImpulse(ToBt(rb->pendingImpulse_));
            if (body->solid) {
                // Sweep bodies that move more than half their thinnest size in one step, so a
                // fast ball cannot pass through a block between two steps.
                btVector3 lo, hi;
                shape->getAabb(btTransform::getIdentity(), lo, hi);
                btVector3 half = (hi - lo) * 0.5f;
                btScalar thinnest = std::min({half.x(), half.y(), half.z()});
                // A 1 × 1 × 1 box gets a threshold of 0.5 and a swept sphere of radius 0.4.
                o.setCcdMotionThreshold(thinnest);
                o.setCcdSweptSphereRadius(thinnest * 0.8f);
            }
        }
        // Cleared for kinematic bodies too, so forces given to one are dropped and do not act
        // later when it turns dynamic.
        rb->pendingForce_ = rb->pendingImpulse_ = Vec3(0.0f);
    }
    body->key = e.id().key();
    body->entity = &e;
    return body;
}

int PhysicsBody::filterGroup() const {
    bool moving = dynamic;
    return moving ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter;
}

// Static and kinematic bodies share the static group and leave it out of their mask, so two of
// them never meet, even when one is a trigger.
int PhysicsBody::filterMask() const {
    if (!solid) return 0;
    return dynamic ? btBroadphaseProxy::AllFilter
                   : (btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
}

Collider* PhysicsBody::ColliderAt(int child) const {
    if (colliders.empty()) return nullptr;
    size_t i = child >= 0 && size_t(child) < colliders.size() ? size_t(child) : 0;
    return colliders[i].get();
}

float PhysicsBody::DampingFor(float drag, float stepSeconds) {
    // Written as a negation so that NaN gives no damping, like zero and negative drag.
    if (!(drag > 0.0f)) return 0.0f;
    if (!(stepSeconds > 0.0f)) return std::min(drag, 1.0f);
    // Bullet scales speed by (1 - d)^step per step; match a loss of drag × step.
    float keep = 1.0f - drag * stepSeconds;
    if (keep <= 0.0f) return 1.0f;
    // For a drag of 1 and a step of 0.5, keep is 0.5 and the result 1 - 0.5² = 0.75; Bullet then
    // scales by 0.25^0.5 = 0.5 in the step.
    return 1.0f - std::pow(keep, 1.0f / stepSeconds);
}

void PhysicsBody::ApplySettings(const Rigidbody& rb, float stepSeconds) {
    btRigidBody& o = *object_;
    if (dynamic) {
        btVector3 inertia(0, 0, 0);
        btScalar mass = rb.mass_;
        if (solid)
            o.getCollisionShape()->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(mass, mass, mass) / 6.0f;  // as a unit cube
        o.setMassProps(mass, inertia);
        // The world-space inertia is derived from the mass properties and would be out of date
        // without this.
        o.updateInertiaTensor();
    }
    o.setDamping(DampingFor(rb.drag_, stepSeconds), DampingFor(rb.angularDrag_, stepSeconds));
    if (rb.useGravity_)
        o.setFlags(o.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // The flag only keeps the world from assigning its gravity; a value the body already holds has
    // to be cleared separately.
    if (!rb.useGravity_) o.setGravity(btVector3(0, 0, 0));
    // A sleeping body would not respond to the new settings until something else woke it.
    if (dynamic) o.activate(true);
}

// Velocities are left alone, so a dynamic body carries on at its old speed from the new place.
void PhysicsBody::Teleport(Vec3 p, Quat q) {
    btTransform pose(ToBt(q), ToBt(p));
    btRigidBody& o = *object_;
    o.setWorldTransform(pose);
    // A kinematic body keeps its previous pose as the start of this step's motion, so Bullet
    // gives it the velocity of the move; the others jump.
    if (!kinematic) o.setInterpolationWorldTransform(pose);
    if (dynamic || kinematic) o.activate(true);
    position = p;
    rotation = q;
}

// Impulses need no saving because Bullet adds them to the velocity at once. Without `keep` the
// stored velocities become zero, while forces already waiting in the Rigidbody stay.
void PhysicsBody::SaveMotion(bool keep) const {
    Rigidbody* rb = rigidbody.get();
    if (!rb || !dynamic) return;
    rb->velocity_ = keep ? FromBt(object_->getLinearVelocity()) : Vec3(0.0f);
    rb->angularVelocity_ = keep ? FromBt(object_->getAngularVelocity()) : Vec3(0.0f);
    // Forces wait in Bullet until the next step; a rebuilt body must not lose them.
    if (keep) rb->pendingForce_ += FromBt(object_->getTotalForce());
}

}  // namespace engine
