// The real `topple --headless` binary playing the classic mode's drive scripts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

// Runs the program as a separate process and judges it from outside, by its exit code, its printed
// output and the settings it leaves on disk.
class ClassicDrive : public ::testing::Test {
protected:
    // The script, after the options given.
    tests::support::ProcessResult Drive(const std::string& script,
                                        std::vector<std::string> args = {}) {
        // The program and the common options go in front of the caller's, and the script goes
        // last. The fixed seed gives each run the same random start.
        args.insert(args.begin(), {TOPPLE_BINARY, "--headless", "--seed", "3", "--data-dir",
                                   (dir.path() / "data").string()});
        args.insert(args.end(), {"--drive", std::string(CLASSIC_SCRIPTS_DIR) + "/" + script});
        return tests::support::RunProcess(args);
    }
    static std::vector<nlohmann::json> Dumps(const std::string& out) {
        // Picks the lines that start with a brace out of the output. A line that fails to parse
        // becomes a discarded value instead of an exception, and still counts toward the size.
        std::vector<nlohmann::json> dumps;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] == '{')
                dumps.push_back(nlohmann::json::parse(line, nullptr, false));
        return dumps;
    }
    static nlohmann::json Entity(const nlohmann::json& dump, const std::string& name) {
        for (const auto& e : dump["entities"])
            if (e["name"] == name) return e;
        // A null value, which the caller tests with is_null().
        return {};
    }

    // New for each test, so no run finds another's settings.
    tests::support::TempDir dir;
};

TEST_F(ClassicDrive, FromTheMenuToAWonClassicRound) {
    auto r = Drive("classic_won.drive");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = Dumps(r.out);
    ASSERT_EQ(dumps.size(), 1u) << r.out;
    const auto congratulation = Entity(dumps[0], "CongratulateText");
    ASSERT_FALSE(congratulation.is_null());
    const float y = congratulation["position"][1];
    EXPECT_LE(y, 1.0f);
    EXPECT_GT(y, 0.98f);
    // The round is not a numbered level: nothing of the level progress was written.
    engine::Settings settings(dir.path() / "data" / "settings.db");
    EXPECT_FALSE(settings.HasKey("Level1"));
    EXPECT_FALSE(settings.HasKey("Classic Levelscore"));
}

TEST_F(ClassicDrive, ThreeBallsPastTheBuildingLoseTheRound) {
    auto r = Drive("classic_lost.drive", {"--scene", "Classic Menu"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    engine::Settings settings(dir.path() / "data" / "settings.db");
    // The flag is stored when the app quits, so it tells an orderly end from a run that merely
    // stopped.
    EXPECT_EQ(settings.GetInt("showInterstitialAd"), 1) << "the run ended by quitting";
}

}  // namespace
