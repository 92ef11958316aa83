#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Scene;
}

namespace game::world {

// Where a thing meets the ground, in its own space and units: the point under its middle where
// it stands, the size of what it covers there (across the thing and along its forward) and how
// high it reaches above that point.
struct Footprint {
    engine::Vec3 contact{0.0f};
    engine::Vec2 size{1.0f};
    float height = 0.0f;
};

// The soft dark patch "ContactShadow" on the ground under a thing that rides in front of the
// camera (the cannon), which hangs a few metres above the ground, so that its own shadow falls
// out of sight. The camera sees the thing exactly as it would see a copy of it grown about the
// eye until its contact point touches the ground; the patch lies under that copy, at the copy's
// size, drawn out the way the sun's light travels as far as the copy's height casts, so that on
// screen it is just under and beside the thing, as the shadows of the buildings fall. It has no
// collider and moves nothing.
class ContactShadow : public engine::Behaviour {
public:
    // The thing, of uniform scale; while it is inactive or gone, so is the patch.
    engine::Ref<engine::Entity> caster;
    Footprint footprint;
    // The height of the ground's top.
    float groundTop = 0.0f;

    void OnFrame() override { Place(); }
    // Lays the patch down as the main camera sees the caster now; hides it while the caster is
    // not shown, or the camera is not above the ground or sees the contact point at or above its
    // own height.
    void Place();
};

// The patch under `caster`, showing and hiding with it, placed at once. The caster's renderers
// built so far cast no shadow from then on: the patch is theirs.
ContactShadow& CreateContactShadow(engine::Scene& scene, engine::Entity& caster,
                                   Footprint footprint, float groundTop);

}  // namespace game::world
