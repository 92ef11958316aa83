#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/App.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"

class btDiscreteDynamicsWorld;

namespace engine {

class ContactTracker;
class PhysicsBody;
class Rigidbody;

// The Bullet world of an app. Each fixed step: transforms that game code moved teleport their
// bodies, changed colliders and bodies are rebuilt, Bullet takes exactly one step of the fixed
// step's length, and the transforms of the bodies that moved follow them. Contact and trigger
// events follow in AfterPhysicsStep. Nothing here depends on timing or addresses, so the same
// scene with the same input steps to bit-identical transforms.
class PhysicsWorld : public AppSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    static PhysicsWorld* Get();        // the current app's, or null
    static PhysicsWorld* GetOrWarn();  // the same, logging once that there is none

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g);

    void PhysicsStep(float dt) override;
    void AfterPhysicsStep() override;

    // The nearest hit within `maxDistance` (infinite: the whole world) on the layers of the
    // mask (bit n for layer n), triggers included unless told otherwise.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                                      bool hitTriggers = true);

    // Brings the bodies up to date with the transforms and components; steps and queries do it
    // themselves.
    void Synchronize();

    size_t bodyCount() const { return bodies_.size(); }
    uint64_t stepCount() const { return steps_; }
    size_t touchingPairs() const;  // pairs of bodies that touch now
    btDiscreteDynamicsWorld& native();

    // --- for the physics components
    void MarkChanged(Entity& e);               // rebuild its body at the next step or query
    void Detach(Entity& e, bool staysActive);  // remove its body now
    PhysicsBody* BodyOf(const Entity& e) const;
    void ApplySettings(Rigidbody& rb);  // to its body, if it has one

private:
    struct Bullet;
    void Add(std::unique_ptr<PhysicsBody> body);
    void Remove(PhysicsBody& body, bool staysActive);
    void FlushChanged();

    std::unique_ptr<Bullet> bullet_;
    std::unique_ptr<ContactTracker> contacts_;
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    std::unordered_map<uint64_t, PhysicsBody*> byEntity_;
    std::vector<std::pair<Ref<Entity>, uint64_t>> changed_;
    std::unordered_set<uint64_t> changedKeys_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    float stepSeconds_ = 0.02f;
    uint64_t steps_ = 0;
    uint64_t syncedStamp_ = 0;  // Transform::CurrentStamp() after the last Synchronize
};

}  // namespace engine
