/*
 * Runs the game binary as a child process and judges it from outside, by exit code, printed output
 * and the settings it leaves behind. Each test may first store level flags, then plays a drive
 * script, and a failed run prints the process's error text. All runs within one test share a data
 * folder, which is how progress passes from one process to the next.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/scenes/BuildList.h"
#include "support/Process.h"
#include "support/TempDir.h"

// The real `topple --headless` binary playing the menu scripts of tests/game/menu/scripts.
namespace {

using RunResult = tests::support::ProcessResult;

class MenuDrive : public ::testing::Test {
protected:
    std::filesystem::path data() const { return dir.path() / "data"; }

    // Stored settings as a player would have left them.
    void Store(const std::vector<std::pair<std::string, int>>& values) {
        // The folder has to be made here, because no game run has created it when a test stores
        // its values first.
        std::filesystem::create_directories(data());
        engine::Settings settings(data() / "settings.db");
        for (const auto& [key, value] : values) settings.SetInt(key, value);
    }
    // Opens the database afresh at each call, so it sees what a finished process has written.
    int Stored(const std::string& key) {
        engine::Settings settings(data() / "settings.db");
        return settings.GetInt(key);
    }
    RunResult Topple(std::vector<std::string> args) {
        // The common arguments go in front, leaving the caller's own at the end. The fixed seed
        // makes repeated runs draw the same random numbers.
        args.insert(args.begin(),
                    {TOPPLE_BINARY, "--headless", "--seed", "3", "--data-dir", data().string()});
        return tests::support::RunProcess(args);
    }
    RunResult Drive(const std::string& script) {
        return Topple({"--drive", std::string(MENU_SCRIPTS_DIR) + "/" + script});
    }

    tests::support::TempDir dir;
};

}  // namespace

TEST_F(MenuDrive, AFreshStartReachesTheMenuAndEscapeQuits) {
    RunResult r = Drive("menu_tour.drive");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Stored("showInterstitialAd"), 1);
    EXPECT_EQ(Stored("AnalogToggle"), 1);
    EXPECT_EQ(Stored("JoystickToggle"), 0);
}

TEST_F(MenuDrive, TheMapIgnoresLockedLevelsAndLeadsBack) {
    Store({{"Level1", 1}, {"Level2", 1}});
    RunResult r = Drive("map_locked_level.drive");
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(MenuDrive, PlayOpensTheFirstLevelForANewPlayer) {
    RunResult r = Drive("play_first_level.drive");
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(MenuDrive, WithTwoLevelsOpenPlayShowsTheMapAndButtonTwoStartsLevelTwo) {
    Store({{"Level1", 1}, {"Level2", 1}});
    RunResult r = Drive("map_two_levels.drive");
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(MenuDrive, ALevelWonByTheBotOpensTheNextOneOnTheMap) {
    // The demo's win must reach the store as Level2 = 1, since the second process knows of it only
    // through the shared data folder.
    RunResult demo = Topple({"--demo", "1"});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    ASSERT_NE(demo.out.find("\"won\":true"), std::string::npos) << demo.out;
    ASSERT_EQ(Stored("Level2"), 1);
    RunResult r = Drive("map_after_win.drive");
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(MenuDrive, ThePauseDialogsMenuButtonComesBackToARunningMenu) {
    RunResult r = Drive("pause_to_menu.drive");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<nlohmann::json> dumps;
    // Other output may be mixed in, so just the lines opening with a brace count as dumps. Parsing
    // is told not to throw: a broken line yields a discarded value instead of ending the test.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{')
            dumps.push_back(nlohmann::json::parse(line, nullptr, false));
    ASSERT_EQ(dumps.size(), 2u) << r.out;
    auto camera = [](const nlohmann::json& dump) {
        for (const auto& e : dump["entities"])
            if (e["name"] == "Main Camera") return e["position"];
        return nlohmann::json();
    };
    // Checked first so that a camera missing from the dump is not reported as one that stood
    // still.
    ASSERT_FALSE(camera(dumps[0]).is_null());
    EXPECT_NE(camera(dumps[0]), camera(dumps[1]))
        << "the menu camera stood still: the game is still paused";
}
