/*
 * Registers one scene per level and builds it on demand from the level file and the shared tuning.
 * LevelBuilder goes first, because the camera's start needs the building's centre and BuildLevel
 * needs the land and the target it made.
 */
#include "game/levels/LevelScenes.h"

#include <cmath>

#include "game/core/Constants.h"
#include "game/levels/Level.h"
#include "game/levels/LevelFile.h"

namespace game {

engine::Vec3 LevelScenes::CameraStart(const LevelLayout& layout, const BuiltLevel& built) {
    const float a = glm::radians(layout.angle);
    // At angle 90 and distance 14 the sine is 1, so the camera stands 14 to the -x side of the
    // centre. The height is not relative to the building.
    return engine::Vec3(built.centre.x - std::sin(a) * layout.distance, layout.height,
                        built.centre.z - std::cos(a) * layout.distance);
}

BuiltLevel LevelScenes::Build(engine::Scene& scene, int level) {
    const LevelData data = LevelFile::Read(LevelFile::PathOf(level));
    const LevelTuning tuning = LevelTuning::Load();
    BuiltLevel built = LevelBuilder::Build(scene, data, tuning);
    LevelPlaySettings settings;
    settings.cameraPosition = CameraStart(data.layout, built);
    settings.ballRadius = tuning.ballRadius;
    settings.ballMass = tuning.ballMass;
    settings.ballDrag = tuning.ballDrag;
    settings.fieldHalfSize = tuning.fieldSize * 0.5f;
    BuildLevel(scene, {built.land, built.target}, settings);
    return built;
}

void LevelScenes::Register(engine::App& app) {
    for (int level = 1; level <= Constants::LEVEL_COUNT; ++level)
        app.AddScene("Level" + std::to_string(level),
                     [level](engine::Scene& scene) { Build(scene, level); });
}

}  // namespace game
