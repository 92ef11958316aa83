#include <gtest/gtest.h>

#include <memory>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/physics/AddPhysics.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Tags.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelFile.h"
#include "game/levels/StabilityCheck.h"
#include "support/TempDir.h"

namespace {

// Three blocks: a brick on the ground with a cube on it, and a wedge on the ground beside.
const char* kSmallLevel = R"({"blocks": [
    {"kind": "brick", "material": "brick", "position": [0, 0.5, 0]},
    {"kind": "cube", "material": "wood", "position": [0, 1.5, 0]},
    {"kind": "wedge", "material": "stone", "position": [3, 0.5, 0]}
]})";

class LevelBuilderTest : public ::testing::Test {
protected:
    LevelBuilderTest() {
        engine::Log::SetEcho(false);
        engine::Log::ClearCapture();
        app = std::make_unique<engine::App>(engine::AppConfig{.dataDir = dir.str(), .seed = 1});
        engine::AddPhysics(*app);
    }
    game::BuiltLevel Build(const char* text) {
        game::BuiltLevel built;
        game::LevelData data = game::LevelFile::Parse(text, "small.json");
        app->AddScene(
            "Level", [&](engine::Scene& s) { built = game::LevelBuilder::Build(s, data, tuning); });
        app->LoadScene(0);
        app->StepFrame();
        return built;
    }
    tests::support::TempDir dir;
    std::unique_ptr<engine::App> app;
    game::LevelTuning tuning;
};

TEST_F(LevelBuilderTest, BuildsFieldTargetPlinthAndTaggedBlocks) {
    game::BuiltLevel built = Build(kSmallLevel);
    ASSERT_TRUE(built.land);
    EXPECT_EQ(app->Find("Land"), built.land.get());
    EXPECT_FLOAT_EQ(built.land->transform().position().y + 0.5f, 0.0f);  // top at 0

    // The footprint runs from x = -1 to 3.5: centred on the origin, on the plinth's top.
    ASSERT_EQ(built.blocks.size(), 3u);
    const float top = tuning.plinthHeight;
    EXPECT_NEAR(built.blocks[0]->transform().position().x, -1.25f, 1e-4f);
    EXPECT_NEAR(built.blocks[0]->transform().position().y, top + 0.5f, 1e-4f);
    EXPECT_NEAR(built.blocks[2]->transform().position().x, 1.75f, 1e-4f);
    for (auto& b : built.blocks) EXPECT_TRUE(b->CompareTag(game::tags::kBlock));
    EXPECT_NE(built.blocks[2]->GetComponent<engine::ConvexHullCollider>(), nullptr);

    // "Target" at the middle of the building's bounds (height 0 to 2 above the plinth).
    ASSERT_TRUE(built.target);
    EXPECT_EQ(built.target->name(), "Target");
    EXPECT_NEAR(built.target->transform().position().y, top + 1.0f, 1e-4f);
    EXPECT_NEAR(built.target->transform().position().x, 0.0f, 1e-4f);

    // Plinth pieces under the two ground blocks only, a margin wider.
    ASSERT_EQ(built.plinths.size(), 2u);
    EXPECT_NEAR(built.plinths[0]->transform().localScale().x, 2.0f + 2 * tuning.plinthMargin,
                1e-4f);
    EXPECT_NEAR(built.plinths[0]->transform().position().y, top * 0.5f, 1e-4f);
}

TEST_F(LevelBuilderTest, MassComesFromMaterialAndVolume) {
    game::BuiltLevel built = Build(kSmallLevel);
    const float brick = tuning.materials["brick"].density * 2.0f;
    const float wood = tuning.materials["wood"].density;
    const float stoneWedge = tuning.materials["stone"].density * 0.5f;
    EXPECT_FLOAT_EQ(built.blocks[0]->GetComponent<engine::Rigidbody>()->mass(), brick);
    EXPECT_FLOAT_EQ(built.blocks[1]->GetComponent<engine::Rigidbody>()->mass(), wood);
    EXPECT_FLOAT_EQ(built.blocks[2]->GetComponent<engine::Rigidbody>()->mass(), stoneWedge);
}

TEST_F(LevelBuilderTest, AnEmptyLevelStillHasItsField) {
    game::BuiltLevel built = Build("{}");
    EXPECT_TRUE(built.land);
    EXPECT_TRUE(built.target);
    EXPECT_TRUE(built.blocks.empty());
}

// The check must see a building that does not stand: a cube that starts in the air off the
// plinth falls to the field, a cube out on a plank's end tips it over.
TEST(StabilityCheckTest, FindsBlocksThatReachTheField) {
    engine::Log::SetEcho(false);
    tests::support::TempDir dir;
    struct Case {
        const char* level;
        bool stands;
    };
    const Case cases[] = {
        {kSmallLevel, true},
        {R"({"blocks": [{"kind": "cube", "position": [0, 0.5, 0]},
                        {"kind": "cube", "position": [3, 4, 0]}]})",
         false},
        {R"({"blocks": [{"kind": "cube", "position": [0, 0.5, 0]},
                        {"kind": "plank", "position": [1.2, 1.125, 0]},
                        {"kind": "cube", "material": "stone", "position": [2.2, 1.75, 0]}]})",
         false},
    };
    for (const Case& c : cases) {
        game::LevelData data = game::LevelFile::Parse(c.level, "case.json");
        game::StabilityResult r =
            game::StabilityCheck::Run(data, game::LevelTuning{}, 5.0, dir.str());
        EXPECT_EQ(r.stood(), c.stands) << c.level;
        EXPECT_EQ(r.touched.empty(), c.stands) << c.level;
    }
}

}  // namespace
