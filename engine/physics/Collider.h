#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionShape;

namespace engine {

class Rigidbody;

// A solid or trigger volume of its entity. An entity's enabled colliders make one body: a
// static one, or a moving one when the entity also has a Rigidbody. Sizes are in the entity's
// own space and follow its scale; changing them takes effect at the next physics step or query.
class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& other);  // the settings, not the body

    // A trigger reports what enters it and stops nothing. An entity whose colliders are all
    // triggers is a trigger body; a trigger beside solid colliders counts as solid (logged).
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // Offset of the volume from the entity's origin, in the entity's space.
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c);

    // The Rigidbody of this entity, if it has an enabled one.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // The volume for an entity of world scale `scale`, about its centre; null (logged) when
    // nothing is left to collide with. Used by the physics world.
    virtual std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const = 0;

protected:
    // The entity's body is rebuilt from its colliders at the next step or query.
    void Changed();
    // A half size the collision shapes can take: too small (or not a number) becomes the
    // smallest allowed, with a warning naming this collider.
    float UsableHalfSize(float halfSize, const char* what) const;

private:
    bool isTrigger_ = false;
    Vec3 center_{0.0f};
};

}  // namespace engine
