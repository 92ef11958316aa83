#pragma once
#include "engine/core/Scene.h"
#include "game/hud/LevelHud.h"
#include "game/play/LevelPlay.h"

namespace game {

// The play entities and the HUD of a level, wired together.
struct Level {
    LevelPlay play;
    LevelHud hud;
};

// What a level's builder calls once it has added the ground ("Land", "Target") and the blocks:
// the play entities, then the HUD over them, its shoot button charging the player's shots.
Level BuildLevel(engine::Scene& scene, const LevelGround& ground,
                 const LevelPlaySettings& settings = {});

}  // namespace game
