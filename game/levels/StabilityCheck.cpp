/*
 * Runs a level's building in a private App with physics and no player, then reports what fell or
 * moved. The level-number overload loads the data and hands it to the other, which builds the
 * scene, steps it to the given time and reads the FallWatch it put on the land.
 */
#include "game/levels/StabilityCheck.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/App.h"
#include "engine/physics/AddPhysics.h"
#include "game/core/AppName.h"
#include "game/levels/FallWatch.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelFile.h"

namespace game {

StabilityResult StabilityCheck::Run(int level, double seconds, const std::string& dataDir) {
    StabilityResult result =
        Run(LevelFile::Read(LevelFile::PathOf(level)), LevelTuning::Load(), seconds, dataDir);
    result.level = level;
    return result;
}

StabilityResult StabilityCheck::Run(const LevelData& data, const LevelTuning& tuning,
                                    double seconds, const std::string& dataDir) {
    StabilityResult result;
    result.readOk = data.readOk;

    engine::AppConfig config;
    config.name = kAppName;
    config.dataDir = dataDir;
    // A fixed seed, and below a frame time equal to the physics step, keep runs comparable.
    config.seed = 1;
    engine::App app(config);
    app.time().fixedDeltaTime = 0.02f;
    engine::AddPhysics(app);
    BuiltLevel built;
    app.AddScene("Level", [&](engine::Scene& scene) {
        built = LevelBuilder::Build(scene, data, tuning);
        built.land->AddComponent<FallWatch>();
    });
    app.LoadScene(0);
    // The start positions are read after this first frame, so drift is measured from its end, not
    // from the level file's positions.
    app.StepFrame(app.time().fixedDeltaTime);
    std::vector<engine::Vec3> start;
    for (auto& b : built.blocks) start.push_back(b->transform().position());
    result.blocks = static_cast<int>(built.blocks.size());

    while (app.time().time < seconds) app.StepFrame(app.time().fixedDeltaTime);

    for (const FallWatch::Touch& t : built.land->GetComponent<FallWatch>()->touches) {
        char line[160];
        std::snprintf(line, sizeof line, "%s at %.2f s", t.block.c_str(), t.time);
        result.touched.push_back(line);
    }
    // start was filled in the same order as blocks, so the index pairs them. A block that no
    // longer exists is left out of the drift.
    for (size_t i = 0; i < built.blocks.size(); ++i)
        if (engine::Entity* e = built.blocks[i].get())
            result.largestDrift =
                std::max(result.largestDrift, glm::length(e->transform().position() - start[i]));
    return result;
}

}  // namespace game
