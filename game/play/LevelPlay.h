#pragma once
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/play/Ball.h"
#include "game/play/Cannon.h"
#include "game/play/GameController.h"
#include "game/play/PlayerController.h"
#include "game/play/ShotCharge.h"
#include "game/play/cameraMovement.h"
#include "game/play/newMovementScript.h"

namespace game {

// What a level may choose about its play entities; the defaults suit a building of a few metres
// standing at the origin on a field whose top is at y = 0.
struct LevelPlaySettings {
    engine::Vec3 cameraPosition{0.0f, 4.0f,
                                -18.0f};  // the camera faces "Target" on its first frame
    float ballRadius = 0.35f;
    float ballMass = 1.0f;  // full power (2250 for one 0.02 s step) then leaves at 45 / mass m/s
    float ballDrag = 0.0f;
    float fieldHalfSize = 60.0f;    // balls past this distance from the origin go back to the pool
    float collecterDepth = -10.0f;  // and so do balls that fall this far below the field's top
    float dragSpeed =
        0.0f;  // newMovementScript's; 0: the speed at which the building follows the finger
};

// The play entities of a level, for the scene's builder to reach.
struct LevelPlay {
    engine::Ref<GameController> gameController;
    engine::Ref<PlayerController> playerController;
    engine::Ref<ShotCharge> shotCharge;  // its shootButton is the HUD's to set
    engine::Ref<Cannon> cannon;
    engine::Ref<Ball> ballPrototype;  // a template
    engine::Ref<engine::Entity> mainCamera;
    engine::Ref<engine::Camera> camera;
    engine::Ref<cameraMovement> cameraController;
    engine::Ref<newMovementScript> dragControl;
    engine::Ref<engine::Entity> muzzle;
    std::vector<engine::Ref<engine::Entity>> ballCollecters;
};

// The entities of a level's ground that its play binds, as the level's builder made them.
struct LevelGround {
    engine::Ref<engine::Entity> land;    // "Land": fallen blocks score on it
    engine::Ref<engine::Entity> target;  // "Target": the camera orbits it
};

// Builds, in a level scene that already holds the `ground` and the blocks: the "Main Camera"
// (camera, cameraMovement, newMovementScript) with the cannon and its muzzle point as children,
// the ball template, the "BallCollecter" volumes, the "GameController" and the
// "PlayerController" (with the ShotCharge it fires with). Every BuildingDamageObserver of the scene
// without a controller (and "Land", which gets one if it has none) is linked to the new
// GameController.
// A ground part that is null is warned of and left out.
LevelPlay BuildLevelPlay(engine::Scene& scene, const LevelGround& ground,
                         const LevelPlaySettings& settings = {});

}  // namespace game
