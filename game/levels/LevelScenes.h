#pragma once
#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "game/levels/LevelBuilder.h"

namespace game {

// The scenes "Level1" to "Level25": each is its level file's building on the field, with the
// camera, the cannon, the balls, the referee and the HUD.
class LevelScenes {
public:
    // Adds the 25 levels to the app's build list (after the menus: build indices 3 to 27).
    static void Register(engine::App& app);
    // Builds level n (1-based) in a scene.
    static BuiltLevel Build(engine::Scene& scene, int level);
    // The camera's start for a level: on its circle around the building's centre.
    static engine::Vec3 CameraStart(const LevelLayout& layout, const BuiltLevel& built);
};

}  // namespace game
