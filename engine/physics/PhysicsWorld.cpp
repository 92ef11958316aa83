#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/BulletIncludes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// A static body stays where it is between teleports, and Synchronize refreshes the box of a
// teleported one itself, so its box is handed back to the broadphase as it stands instead of
// being computed again from the shape. The broadphase gets the same calls with the same boxes
// in the same order as before, which keeps steps bit-identical; do not skip the call for
// static bodies while anything moves, as the broadphase's internal order depends on it. In a
// world without dynamic bodies nothing can collide, and static bodies that did not move are
// left alone: the broadphase then files them among the fixed. A world without moving bodies at
// all takes no Bullet step; it only gives new static boxes the first refresh (StepStill).
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    bool leaveSettledAlone = false;  // set for a step when the world has no dynamic body

    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
            auto* body = static_cast<PhysicsBody*>(o->getUserPointer());
            btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            if (body && body->boxSettled && proxy) {
                if (leaveSettledAlone) continue;
                btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
                m_broadphasePairCache->setAabb(proxy, lo, hi, m_dispatcher1);
                continue;
            }
            updateSingleAabb(o);
            // Boxes made when a body is added lack the contact margin; the first refresh adds it.
            if (body && !body->dynamic && !body->kinematic) body->boxSettled = true;
        }
    }
};
}  // namespace

struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

namespace {

// The nearest hit on the asked layers, remembering which part of a joined shape it was.
struct NearestHit : btCollisionWorld::ClosestRayResultCallback {
    NearestHit(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
    uint32_t layerMask;
    bool hitTriggers;
    int child = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* body = static_cast<const PhysicsBody*>(object->getUserPointer());
        if (!body || !body->solid || (body->trigger && !hitTriggers)) return false;
        const Entity* e = body->entity.get();
        if (!e) return false;
        int layer = e->layer() >= 0 && e->layer() < 32 ? e->layer() : 0;
        return (layerMask >> layer) & 1u;
    }
    // Where along the ray (0: its start, 1: its end) it enters the box. The box holds the
    // shape with a contact margin around it, far more than the rounding here.
    btScalar EntryFraction(const btVector3& lo, const btVector3& hi) const {
        btScalar enter = 0.0f;
        for (int k = 0; k < 3; ++k) {
            btScalar d = m_rayToWorld[k] - m_rayFromWorld[k];
            if (d == 0.0f) continue;
            btScalar a = (lo[k] - m_rayFromWorld[k]) / d, b = (hi[k] - m_rayFromWorld[k]) / d;
            enter = std::max(enter, std::min(a, b));
        }
        return enter;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        if (r.m_hitFraction < m_closestHitFraction)
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// The bodies whose boxes a ray crosses, in the broadphase's order.
struct BoxesOnRay : btBroadphaseRayCallback {
    BoxesOnRay(const btVector3& from, const btVector3& to) {
        btVector3 dir = (to - from).normalized();
        for (int k = 0; k < 3; ++k) {
            m_rayDirectionInverse[k] = dir[k] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[k];
            m_signs[k] = m_rayDirectionInverse[k] < 0.0f;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(proxy);
        return true;
    }
    std::vector<const btBroadphaseProxy*> found;
};
}  // namespace

PhysicsWorld::PhysicsWorld()
    : bullet_(std::make_unique<Bullet>()), contacts_(std::make_unique<ContactTracker>()) {
    gravity_ = Vec3(0.0f, tuning::kGravity, 0.0f);
    bullet_->world.setGravity(ToBt(gravity_));
    // Entities made before the world was added get their bodies at the first step.
    if (App::HasCurrent()) {
        for (Collider* c : App::Current().FindAll<Collider>())
            if (c->isActiveAndEnabled()) MarkChanged(c->entity());
        for (Rigidbody* rb : App::Current().FindAll<Rigidbody>())
            if (rb->isActiveAndEnabled()) MarkChanged(rb->entity());
    }
}

PhysicsWorld::~PhysicsWorld() {
    // Bodies still here belong to an app going away; no events for them.
    ContactTracker::Scope none(nullptr);
    for (auto& b : bodies_) bullet_->world.removeRigidBody(&b->object());
    bodies_.clear();
}

PhysicsWorld* PhysicsWorld::Get() {
    return App::HasCurrent() ? App::Current().GetSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld* PhysicsWorld::GetOrWarn() {
    PhysicsWorld* w = Get();
    // Once per app: every collider of a scene would say the same.
    static const App* warnedFor = nullptr;
    if (!w && App::HasCurrent() && warnedFor != &App::Current()) {
        warnedFor = &App::Current();
        Log::Warning(
            "Colliders and rigid bodies do nothing in an app without a physics world; "
            "add one with engine::AddPhysics");
    }
    return w;
}

btDiscreteDynamicsWorld& PhysicsWorld::native() {
    ++revision_;
    return bullet_->world;
}

size_t PhysicsWorld::touchingPairs() const {
    return contacts_->touchingPairs();
}

void PhysicsWorld::SetGravity(Vec3 g) {
    gravity_ = g;
    bullet_->world.setGravity(ToBt(g));
    // Bullet passes the new gravity to awake bodies only; sleeping ones would wake with the old.
    for (auto& b : bodies_)
        if (Rigidbody* rb = b->rigidbody.get(); rb && b->dynamic && rb->useGravity())
            b->object().setGravity(ToBt(g));
}

PhysicsBody* PhysicsWorld::BodyOf(const Entity& e) const {
    auto it = byEntity_.find(e.id().key());
    return it == byEntity_.end() ? nullptr : it->second;
}

void PhysicsWorld::MarkChanged(Entity& e) {
    uint64_t key = e.id().key();
    if (changedKeys_.insert(key).second) changed_.emplace_back(&e, key);
}

void PhysicsWorld::Detach(Entity& e, bool staysActive) {
    if (PhysicsBody* b = BodyOf(e)) Remove(*b, staysActive);
}

void PhysicsWorld::ApplySettings(Rigidbody& rb) {
    PhysicsBody* b = BodyOf(rb.entity());
    if (!b || b->rigidbody.get() != &rb) return;
    b->ApplySettings(rb, stepSeconds_);
    if (rb.useGravity()) b->object().setGravity(ToBt(gravity_));
}

void PhysicsWorld::Add(std::unique_ptr<PhysicsBody> body) {
    PhysicsBody& b = *body;
    b.index = bodies_.size();
    ++revision_;
    if (b.dynamic || b.kinematic)
        ++moving_;
    else
        ++unsettled_;
    if (b.dynamic) ++dynamic_;
    byEntity_[b.key] = &b;
    bodies_.push_back(std::move(body));
    bullet_->world.addRigidBody(&b.object(), b.filterGroup(), b.filterMask());
}

void PhysicsWorld::Remove(PhysicsBody& body, bool staysActive) {
    // A body rebuilt in place keeps its motion, and its touching pairs raise no new contact.
    ContactTracker::Scope scope(contacts_.get(), staysActive ? body.key : 0);
    body.SaveMotion(staysActive);
    bullet_->world.removeRigidBody(&body.object());
    ++revision_;
    if (body.dynamic || body.kinematic)
        --moving_;
    else if (!body.boxSettled)
        --unsettled_;
    if (body.dynamic) --dynamic_;
    byEntity_.erase(body.key);
    size_t i = body.index;
    if (i + 1 != bodies_.size()) {
        std::swap(bodies_[i], bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
}

void PhysicsWorld::FlushChanged() {
    if (changed_.empty()) return;
    std::vector<std::pair<Ref<Entity>, uint64_t>> list;
    list.swap(changed_);
    changedKeys_.clear();
    for (auto& [ref, key] : list) {
        Entity* e = ref.get();
        if (auto it = byEntity_.find(key); it != byEntity_.end())
            Remove(*it->second, e && e->activeInHierarchy() && !e->IsDestroyed());
        if (!e || !e->activeInHierarchy() || e->IsDestroyed()) continue;
        if (auto body = PhysicsBody::Build(*e, stepSeconds_)) Add(std::move(body));
    }
}

void PhysicsWorld::Synchronize() {
    // Transforms that game code moved since the last exchange move their bodies. A body whose
    // transform and ancestors took no stamp since then reads back the pose it holds.
    if (Transform::CurrentStamp() != syncedStamp_) {
        for (size_t i = 0; i < bodies_.size(); ++i) {
            PhysicsBody& b = *bodies_[i];
            Entity* e = b.entity.get();
            if (!e) continue;
            const Transform& t = e->transform();
            if (!t.ChangedSince(b.stamp)) continue;
            b.stamp = Transform::CurrentStamp();
            Vec3 p = t.position();
            Quat q = t.rotation();
            if (p != b.position || q != b.rotation) {
                ++revision_;
                b.Teleport(p, q);
                bullet_->world.updateSingleAabb(&b.object());
            }
            if (t.lossyScale() != b.scale) MarkChanged(*e);
        }
    }
    FlushChanged();
    syncedStamp_ = Transform::CurrentStamp();
}

void PhysicsWorld::PhysicsStep(float dt) {
    if (!(dt > 0.0f)) return;
    if (dt != stepSeconds_) {
        stepSeconds_ = dt;
        for (auto& b : bodies_)
            if (Rigidbody* rb = b->rigidbody.get()) ApplySettings(*rb);
    }
    Synchronize();
    if (still()) {
        StepStill();
        ++steps_;
        return;
    }
    if (dynamic_ > 0)
        for (auto& b : bodies_)
            if (b->dynamic) b->velocityBefore = b->object().getLinearVelocity();

    {
        ContactTracker::Scope scope(contacts_.get());
        bullet_->world.leaveSettledAlone = dynamic_ == 0;
        // No sub-steps: exactly one Bullet step of length dt.
        bullet_->world.stepSimulation(dt, 0, dt);
    }
    ++steps_;
    ++revision_;
    unsettled_ = 0;  // the step gave every new static box its first refresh
    if (dynamic_ == 0) return;

    // Sleeping bodies did not move; the others carry their transforms along.
    for (auto& bp : bodies_) {
        PhysicsBody& b = *bp;
        if (!b.dynamic || !b.object().isActive()) continue;
        Entity* e = b.entity.get();
        if (!e) continue;
        const btTransform& pose = b.object().getWorldTransform();
        Transform& t = e->transform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Keep what the transform reads back, so that only a real move counts as a teleport.
        b.position = t.position();
        b.rotation = t.rotation();
        b.stamp = Transform::CurrentStamp();
    }
}

void PhysicsWorld::StepStill() {
    // Static bodies neither move nor touch one another (the broadphase keeps static pairs out),
    // so the step would change nothing but the boxes of bodies added since the last one.
    if (unsettled_ == 0) return;
    bullet_->world.leaveSettledAlone = true;
    bullet_->world.updateAabbs();
    unsettled_ = 0;
    ++revision_;
}

void PhysicsWorld::AfterPhysicsStep() {
    ContactTracker::Scope scope(contacts_.get());
    contacts_->Dispatch();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance,
                                                uint32_t layerMask, bool hitTriggers) {
    float length = glm::length(ray.direction);
    if (!(length > 1e-12f) || !std::isfinite(length) || !std::isfinite(ray.origin.x) ||
        !std::isfinite(ray.origin.y) || !std::isfinite(ray.origin.z)) {
        Log::Warning("A ray cast with origin or direction not usable was ignored");
        return std::nullopt;
    }
    if (!(maxDistance > 0.0f)) return std::nullopt;
    Synchronize();
    const uint64_t layers = Entity::LayerStamp();
    // An entity destroyed since takes its body out of every cast at once, before the body
    // goes; only the one that was struck can change the answer.
    if (const LastRay* last = lastRay_ ? &*lastRay_ : nullptr;
        last && last->revision == revision_ && last->layerStamp == layers &&
        last->ray.origin == ray.origin && last->ray.direction == ray.direction &&
        last->maxDistance == maxDistance && last->layerMask == layerMask &&
        last->hitTriggers == hitTriggers && (!last->hit || last->struck.get()))
        return last->hit;
    std::optional<RaycastHit> hit = CastRay(ray, maxDistance, layerMask, hitTriggers);
    Ref<Entity> struck =
        hit && hit->collider ? Ref<Entity>(&hit->collider->entity()) : Ref<Entity>();
    lastRay_ = LastRay{ray,       maxDistance, layerMask,      hitTriggers,
                       revision_, layers,      std::move(hit), std::move(struck)};
    return lastRay_->hit;
}

std::optional<RaycastHit> PhysicsWorld::CastRay(const Ray& ray, float maxDistance,
                                                uint32_t layerMask, bool hitTriggers) {
    const float length = glm::length(ray.direction);
    Vec3 dir = ray.direction / length;
    if (!std::isfinite(maxDistance)) {
        // Unlimited: as far as the farthest corner of everything in the world.
        btVector3 lo, hi;
        bullet_->world.getBroadphase()->getBroadphaseAabb(lo, hi);
        Vec3 far = glm::max(glm::abs(FromBt(lo) - ray.origin), glm::abs(FromBt(hi) - ray.origin));
        maxDistance = glm::length(far) + 1.0f;
    }
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * maxDistance);
    NearestHit hit(from, to, layerMask, hitTriggers);
    hit.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    // Nearest boxes first, so that the exact test runs on few bodies beyond the nearest.
    BoxesOnRay boxes(from, to);
    bullet_->world.getBroadphase()->rayTest(from, to, boxes);
    std::vector<std::pair<btScalar, const btBroadphaseProxy*>> order;
    order.reserve(boxes.found.size());
    for (const btBroadphaseProxy* p : boxes.found)
        order.emplace_back(hit.EntryFraction(p->m_aabbMin, p->m_aabbMax), p);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const btTransform fromPose(btQuaternion::getIdentity(), from),
        toPose(btQuaternion::getIdentity(), to);
    for (const auto& [entry, proxy] : order) {
        // A body whose box the ray enters beyond the nearest hit so far cannot be nearer.
        if (entry > hit.m_closestHitFraction) break;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!hit.needsCollision(object->getBroadphaseHandle())) continue;
        btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                        object->getWorldTransform(), hit);
    }
    if (!hit.hasHit()) return std::nullopt;
    auto* body = static_cast<const PhysicsBody*>(hit.m_collisionObject->getUserPointer());
    RaycastHit result;
    result.point = FromBt(hit.m_hitPointWorld);
    result.normal = glm::normalize(FromBt(hit.m_hitNormalWorld));
    result.distance = hit.m_closestHitFraction * maxDistance;
    result.collider = body->ColliderAt(hit.child);
    return result;
}

}  // namespace engine
