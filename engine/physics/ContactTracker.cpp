/*
 * Counts touching manifolds per pair of bodies and turns the first one of a pair into an event.
 * The callbacks only record, under the tracker whose Scope is open; Dispatch later reads the
 * recorded manifolds and calls the behaviours. A pair parted by a rebuild waits in `kept_`, so
 * meeting again before the next Dispatch ends raises nothing.
 */
#include "engine/physics/ContactTracker.h"

#include "engine/physics/BulletIncludes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SendToBehaviours.h"

namespace engine {

namespace {
thread_local ContactTracker* routed = nullptr;

// A dynamic body gives its speed from before the step, because by now the solver has already
// changed the current one in answer to the contact.
Vec3 VelocityOf(const PhysicsBody& b) {
    if (b.dynamic) return FromBt(b.velocityBefore);
    if (b.kinematic) return FromBt(b.object().getLinearVelocity());
    return Vec3(0.0f);
}
}  // namespace

ContactTracker::Scope::Scope(ContactTracker* tracker, uint64_t rebuilding)
    : previous_(routed), previousRebuilding_(tracker ? tracker->rebuilding_ : 0) {
    routed = tracker;
    if (tracker) tracker->rebuilding_ = rebuilding;
}

// Scopes must close in the reverse order of opening. The key goes back into the tracker this scope
// routed to, so that has to happen before the outer route is restored.
ContactTracker::Scope::~Scope() {
    if (routed) routed->rebuilding_ = previousRebuilding_;
    routed = previous_;
}

ContactTracker::ContactTracker() {
    gContactStartedCallback = &ContactTracker::OnStarted;
    gContactEndedCallback = &ContactTracker::OnEnded;
}

bool ContactTracker::KeyOf(const btPersistentManifold* m, PairKey& key) {
    auto* a = static_cast<const PhysicsBody*>(m->getBody0()->getUserPointer());
    auto* b = static_cast<const PhysicsBody*>(m->getBody1()->getUserPointer());
    if (!a || !b) return false;
    // The smaller key goes first, so a pair has one entry whichever way round Bullet lists its
    // bodies.
    key = a->key < b->key ? PairKey{a->key, b->key} : PairKey{b->key, a->key};
    return true;
}

void ContactTracker::OnStarted(btPersistentManifold* const& m) {
    ContactTracker* t = routed;
    PairKey key;
    if (!t || !KeyOf(m, key)) return;
    if (t->touching_[key]++ > 0) return;  // another part of the pair already touches
    if (t->kept_.erase(key) > 0) return;  // rebuilt while touching
    t->startedAt_[m] = t->started_.size();
    t->started_.push_back({m});
}

void ContactTracker::OnEnded(btPersistentManifold* const& m) {
    ContactTracker* t = routed;
    PairKey key;
    if (!t || !KeyOf(m, key)) return;
    if (auto it = t->startedAt_.find(m); it != t->startedAt_.end()) {
        // The entry is emptied, not erased, because the positions held in `startedAt_` for later
        // entries would shift.
        t->started_[it->second].manifold = nullptr;
        t->startedAt_.erase(it);
    }
    auto it = t->touching_.find(key);
    // With two manifolds, the first end takes the count from 2 to 1 and stops here; the second
    // reaches 0 and parts the pair.
    if (it == t->touching_.end() || --it->second > 0) return;
    t->touching_.erase(it);
    if (t->rebuilding_ != 0 && (key.first == t->rebuilding_ || key.second == t->rebuilding_))
        t->kept_.insert(key);
}

void ContactTracker::Dispatch() {
    // Handlers may end manifolds (deactivating a body), which clears their entries; index
    // the list because it is not resized meanwhile.
    for (size_t i = 0; i < started_.size(); ++i) {
        const btPersistentManifold* m = started_[i].manifold;
        if (!m || m->getNumContacts() == 0) continue;
        auto& a = *static_cast<const PhysicsBody*>(m->getBody0()->getUserPointer());
        auto& b = *static_cast<const PhysicsBody*>(m->getBody1()->getUserPointer());
        const btManifoldPoint& first = m->getContactPoint(0);
        // What the handlers receive is gathered before the first of them runs, since a handler can
        // end this manifold or deactivate either body.
        Ref<Entity> entityA = a.entity, entityB = b.entity;
        Ref<Collider> colliderA(a.ColliderAt(first.m_index0)),
            colliderB(b.ColliderAt(first.m_index1));

        if (a.trigger || b.trigger) {
            SendToBehaviours(entityA, [&](Behaviour& h) {
                if (Collider* other = colliderB.get()) h.OnTriggerEnter(*other);
            });
            SendToBehaviours(entityB, [&](Behaviour& h) {
                if (Collider* other = colliderA.get()) h.OnTriggerEnter(*other);
            });
            continue;
        }

        // If A rests and B falls at (0, -3, 0), A is told (0, -3, 0) and B (0, 3, 0).
        Contact forA{colliderB, entityB, b.rigidbody, colliderA, VelocityOf(b) - VelocityOf(a), {}};
        Contact forB{colliderA, entityA, a.rigidbody, colliderB, -forA.relativeVelocity, {}};
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            Vec3 at = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            Vec3 n = FromBt(p.m_normalWorldOnB);  // from B toward A
            forA.points.push_back({at, n, p.getDistance()});
            forB.points.push_back({at, -n, p.getDistance()});
        }
        SendToBehaviours(entityA, [&](Behaviour& h) { h.OnContactStart(forA); });
        SendToBehaviours(entityB, [&](Behaviour& h) { h.OnContactStart(forB); });
    }
    started_.clear();
    startedAt_.clear();
    kept_.clear();
}

}  // namespace engine
