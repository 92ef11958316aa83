#pragma once
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/classic/bomb.h"
#include "game/play/ZovButton.h"

namespace engine {
class Scene;
}

namespace game {

// What BuildClassicCannon made, for the scene to place, show or hide.
struct ClassicCannonParts {
    engine::Ref<engine::Entity> cannon;  // "Cylinder"
    engine::Ref<engine::Entity> muzzle;
    engine::Ref<bomb> cannonBomb;         // on the fire button
    engine::Ref<ZovButton> fireButton;    // "bonba"
    engine::Ref<engine::Image> powerBar;  // "PowerBarFill", filled from the bottom
    engine::Ref<engine::Entity> powerBarFrame;
    engine::Ref<engine::Entity> crosshair;
};

// The classic cannon, ready to shoot: the cannon "Cylinder" (shapes only, nothing it could
// catch) under `cannonParent`, low on the right of the view when that is the camera, its size
// times `scale`, with its shadow on the ground whose top is at the height `groundTop`; on
// `canvas` the fire button "bonba" carrying the cannon's bomb, the power bar beside it and the
// crosshair over the centre of the screen, where the balls go.
ClassicCannonParts BuildClassicCannon(engine::Scene& scene, engine::Transform& cannonParent,
                                      engine::Transform& canvas, float scale = 1.0f,
                                      float groundTop = 0.0f);

}  // namespace game
