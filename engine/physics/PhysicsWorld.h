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
// scene with the same input steps to bit-identical transforms. A world of static bodies alone
// (an editor's placed pieces) is still: nothing in it can move or touch, so its steps leave
// Bullet alone, and a ray cast again into it unchanged gives the answer it gave.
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
    // mask (bit n for layer n), triggers included unless told otherwise. The same ray again,
    // while no body, pose, layer or Bullet step changed anything, is answered from the last one.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                                      bool hitTriggers = true);

    // Brings the bodies up to date with the transforms and components; steps and queries do it
    // themselves.
    void Synchronize();

    size_t bodyCount() const { return bodies_.size(); }
    bool still() const { return moving_ == 0; }  // no dynamic or kinematic body
    uint64_t stepCount() const { return steps_; }
    size_t touchingPairs() const;  // pairs of bodies that touch now
    // Bullet itself; whoever takes it may change anything, so the last ray's answer is dropped.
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
    void StepStill();

    // The last ray cast and its answer, good while `revision_` and the layers stay.
    struct LastRay {
        Ray ray;
        float maxDistance = 0.0f;
        uint32_t layerMask = 0;
        bool hitTriggers = false;
        uint64_t revision = 0, layerStamp = 0;
        std::optional<RaycastHit> hit;
        Ref<Entity> struck;  // the entity of the collider struck
    };
    std::optional<RaycastHit> CastRay(const Ray& ray, float maxDistance, uint32_t layerMask,
                                      bool hitTriggers);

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
    size_t moving_ = 0;         // dynamic or kinematic bodies
    size_t dynamic_ = 0;
    size_t unsettled_ = 0;  // static bodies whose box has not had its first refresh
    // Raised by every change a ray could meet: a body added, removed or moved, a Bullet step.
    uint64_t revision_ = 0;
    std::optional<LastRay> lastRay_;
};

}  // namespace engine
