// The real `topple --headless` binary playing tests/game/editor/Palette.drive: from the menu
// through the Build Scene into the palette editor, and back to the menu.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/DriveDump.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using tests::support::ActiveWithTag;
using tests::support::DriveDumps;

using nlohmann::json;

const json* Named(const json& dump, const std::string& name) {
    for (const json& e : dump["entities"])
        if (e["name"] == name) return &e;
    return nullptr;
}

float Y(const json& e) {
    return e["position"][1].get<float>();
}
float DistanceToSpawn(const json& e) {
    const auto& p = e["position"];
    return std::hypot(p[0].get<float>() + 50.0f, p[1].get<float>() - 50.0f, p[2].get<float>());
}

// Game seconds per real second between two dumps of a run at 60 frames a second.
double TimeScaleBetween(const json& a, const json& b) {
    const double frames = b["frame"].get<double>() - a["frame"].get<double>();
    return (b["time"].get<double>() - a["time"].get<double>()) / (frames / 60.0);
}

TEST(PaletteDrive, FromTheBuildSceneBuildTurnViewFinishShootAndLeave) {
    tests::support::TempDir dir;
    tests::support::ProcessResult r = tests::support::RunProcess(
        {TOPPLE_BINARY, "--headless", "--seed", "3", "--data-dir", (dir.path() / "data").string(),
         "--drive", std::string(EDITOR_SCRIPTS_DIR) + "/Palette.drive"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<json> d = DriveDumps(r.out);
    ASSERT_EQ(d.size(), 7u) << r.out;
    const json &tapped = d[0], &built = d[1], &viewed = d[2], &finished = d[3], &shot = d[4],
               &menu = d[5], &later = d[6];

    // The tap selected the small box where it appeared.
    ASSERT_EQ(ActiveWithTag(tapped, "Selected").size(), 1u);
    EXPECT_LT(DistanceToSpawn(ActiveWithTag(tapped, "Selected")[0]), 0.01f);

    // Two boxes dragged aside and let go by Deselect, the big one selected and moved a little.
    std::vector<json> unselected = ActiveWithTag(built, "Unselected");
    std::vector<json> selected = ActiveWithTag(built, "Selected");
    ASSERT_EQ(unselected.size(), 2u);
    ASSERT_EQ(selected.size(), 1u);
    for (const json& box : unselected) EXPECT_GT(DistanceToSpawn(box), 20.0f) << box;
    EXPECT_GT(DistanceToSpawn(selected[0]), 2.0f);
    // The last view is the perspective one: from above the side's right, at the boxes' middle.
    const json& camera = Named(viewed, "Main Camera")->at("position");
    const json& target = Named(viewed, "Target")->at("position");
    const float dx = camera[0].get<float>() - target[0].get<float>();
    EXPECT_GT(dx, 10.0f);
    EXPECT_NEAR(camera[1].get<float>() - target[1].get<float>(), dx, 1e-3f);
    EXPECT_NEAR(camera[2].get<float>() - target[2].get<float>(), -dx, 1e-3f);

    // Finish: the unselected boxes fall, the selected one stays, the fire control is out and
    // the game runs 1.7 times as fast.
    EXPECT_EQ(Named(finished, "bonba")->at("active"), true);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_LT(Y(ActiveWithTag(finished, "Unselected")[i]), Y(unselected[i]) - 5.0f);
        EXPECT_LT(Y(ActiveWithTag(shot, "Unselected")[i]), 11.0f) << "on the ground by the shot";
    }
    EXPECT_EQ(ActiveWithTag(shot, "Selected")[0]["position"], selected[0]["position"]);
    EXPECT_NEAR(TimeScaleBetween(finished, shot), 1.7, 0.01);
    EXPECT_FALSE(ActiveWithTag(shot, "bombShot").empty()) << "the held fire button shot a ball";

    // Back in the menu at normal speed.
    EXPECT_EQ(menu["scene"], "Menu");
    EXPECT_NEAR(TimeScaleBetween(menu, later), 1.0, 0.01);
}

}  // namespace
