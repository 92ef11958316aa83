// The real `topple --headless` binary building from the menu: a drive script taps the menu's
// Build button, closes the instructions, builds with the finger on the grid and on placed
// cubes, finishes and fires.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/setup/PlatformSetup.h"
#include "game/editor/BuildSceneScreen.h"
#include "game/editor/cellBG.h"
#include "game/scenes/BuildList.h"
#include "support/DriveDump.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using tests::support::ActiveWithTag;
using tests::support::BuildSceneScreen;
using tests::support::DriveDumps;
using tests::support::DumpedPosition;

using engine::Vec3;

TEST(BuildDrive, FromTheMenuBuildFinishAndShoot) {
    tests::support::TempDir dir;
    // The tower on a stands in the middle of the grid, under the crosshair.
    const Vec3 a = game::cellBG::CellPosition(5, 5), b = game::cellBG::CellPosition(7, 5);
    std::string script;
    {
        BuildSceneScreen screen;
        const std::string start = screen.At(game::cellBG::CellPosition(5, 3));
        // One frame from the start to the end: a slow drag toward the back would stop behind
        // the floating cube itself, which the ray strikes first.
        auto drag = [&](Vec3 to) { return "drag " + start + " " + screen.At(to) + " 0\n"; };
        script =
            "frames 2\n"
            "expect-scene Menu\n"
            "tap BuildButton\n"
            "frames 2\n"
            "expect-scene \"Build Scene\"\n"
            "expect-active InstructionPanel\n"
            "tap InstructionCloseButton\n"
            "expect-inactive InstructionPanel\n"
            "tap CubeButton\n" +
            drag(a) + "tap CubeButton\n" + drag(b) + "tap CubeButton\n" +
            drag(a + Vec3(0, 1.0f, 0)) +  // the top of the cube on a
            "tap Place\n"
            "dump\n"
            "tap FinishButton\n"
            "frames 2\n"
            "expect-inactive Place\n"
            "expect-inactive ScrollView\n"
            "expect-active Cylinder\n"
            "expect-active bonba\n"
            "wait 1\n"
            "dump\n"
            "hold bonba 1\n"
            "wait 3\n"
            "dump\n";
    }
    std::ofstream(dir.path() / "build.drive") << script;
    auto r = tests::support::RunProcess({TOPPLE_BINARY, "--headless", "--seed", "3", "--data-dir",
                                         (dir.path() / "data").string(), "--drive",
                                         (dir.path() / "build.drive").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err << "\n" << script;
    std::vector<nlohmann::json> dumps = DriveDumps(r.out);
    ASSERT_EQ(dumps.size(), 3u);

    // Built: two cubes on their cells, one on top of the first, nothing floating.
    std::vector<nlohmann::json> placed = ActiveWithTag(dumps[0], "placed");
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_TRUE(ActiveWithTag(dumps[0], "notPlaced").empty());
    const Vec3 expected[] = {a + Vec3(0, 0.5f, 0), b + Vec3(0, 0.5f, 0), a + Vec3(0, 1.5f, 0)};
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(glm::length(DumpedPosition(placed[size_t(i)]) - expected[i]), 1e-4f)
            << placed[size_t(i)].dump();
    EXPECT_EQ(ActiveWithTag(dumps[0], "fundamental").size(), 121u);

    // Finished: the grid is gone and the building stands on the ground.
    EXPECT_TRUE(ActiveWithTag(dumps[1], "fundamental").empty());
    std::vector<nlohmann::json> settled = ActiveWithTag(dumps[1], "placed");
    ASSERT_EQ(settled.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(glm::length(DumpedPosition(settled[size_t(i)]) - expected[i]), 0.05f)
            << settled[size_t(i)].dump();

    // Fired: a charged shot toward the crosshair knocks the building down.
    std::vector<nlohmann::json> after = ActiveWithTag(dumps[2], "placed");
    ASSERT_EQ(after.size(), 3u);
    float moved = 0.0f;
    for (int i = 0; i < 3; ++i)
        moved = std::max(moved, glm::length(DumpedPosition(after[size_t(i)]) - expected[i]));
    EXPECT_GT(moved, 0.5f) << "no placed element was moved by the shot";
}

}  // namespace
