/*
 * Turns edits of a collider into rebuild requests: the setters and the enable and disable hooks
 * mark the entity in the physics world, and its body is made again later from the colliders
 * enabled by then. No method here touches a Bullet object.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
constexpr float kSmallestHalfSize = 0.001f;
}

Collider::Collider(const Collider& other)
    : Component(other), isTrigger_(other.isTrigger_), center_(other.center_) {}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    Changed();
}

void Collider::SetCenter(Vec3 c) {
    if (c == center_) return;
    center_ = c;
    Changed();
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = GetComponent<Rigidbody>();
    return rb && rb->enabled() ? rb : nullptr;
}

// A disabled collider needs no mark, because OnEnable marks the entity when it comes back.
void Collider::Changed() {
    if (!isActiveAndEnabled()) return;
    if (PhysicsWorld* world = PhysicsWorld::Get()) world->MarkChanged(entity());
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::GetOrWarn()) world->MarkChanged(entity());
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Get()) {
        Entity& e = entity();
        // The second argument is true only when the entity itself stays active and alive.
        world->Detach(e, e.activeInHierarchy() && !e.IsDestroyed());
        world->MarkChanged(e);
    }
}

float Collider::UsableHalfSize(float halfSize, const char* what) const {
    float h = std::fabs(halfSize);
    // NaN fails this test too, so it ends as 0.001.
    if (h >= kSmallestHalfSize) return h;
    Log::Warning("Collider of \"" + name() + "\" has a " + what + " of " +
                 std::to_string(halfSize * 2) + "; using " + std::to_string(kSmallestHalfSize * 2));
    return kSmallestHalfSize;
}

}  // namespace engine
