#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "engine/content/ContentLoader.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/drive/DriveParser.h"
#include "engine/drive/DriveRunner.h"
#include "engine/gui/GuiSystem.h"
#include "engine/physics/AddPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystems.h"
#include "game/core/AdManager.h"
#include "game/core/GameManager.h"
#include "game/core/InputService.h"
#include "game/hud/LiveItem.h"
#include "game/play/cameraMovement.h"
#include "game/scenes/BuildList.h"
#include "support/Process.h"
#include "support/TempDir.h"

// The levels through the real `topple` binary and the real scenes.
namespace {

using RunResult = tests::support::ProcessResult;

class ToppleRun : public ::testing::Test {
protected:
    RunResult Topple(std::vector<std::string> args,
                     std::vector<std::pair<std::string, std::string>> env = {}) {
        args.insert(args.begin(),
                    {TOPPLE_BINARY, "--headless", "--data-dir", (dir.path() / "data").string()});
        return tests::support::RunProcess(args, std::move(env));
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    tests::support::TempDir dir;
};

const nlohmann::json* FindEntity(const nlohmann::json& dump, const std::string& name) {
    for (const auto& e : dump["entities"])
        if (e["name"] == name && e["active"] == true) return &e;
    return nullptr;
}

engine::Vec3 PositionOf(const nlohmann::json& e) {
    return engine::Vec3(e["position"][0].get<float>(), e["position"][1].get<float>(),
                        e["position"][2].get<float>());
}

// Level1 from a fresh start: a held and released shoot button fires a ball from the muzzle and
// logs "BombFired"; five balls and five seconds later the level has ended with its dialog.
TEST_F(ToppleRun, LevelOneFromTheMenuToTheLevelEnd) {
    RunResult r = Topple({"--drive", std::string(TOPPLE_LEVELS_TESTS) + "/level1.drive"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> dumps = Lines(r.out);
    ASSERT_EQ(dumps.size(), 4u) << r.out;
    auto before = nlohmann::json::parse(dumps[0]);
    auto fired = nlohmann::json::parse(dumps[1]);
    auto later = nlohmann::json::parse(dumps[2]);
    auto end = nlohmann::json::parse(dumps[3]);
    EXPECT_EQ(before["scene"], "Level1");

    // No ball before the shot; one ball in flight after it, leaving the muzzle.
    auto flying = [](const nlohmann::json& dump) {
        std::vector<engine::Vec3> out;
        for (const auto& e : dump["entities"])
            if (e["tag"] == "bombShot" && e["active"] == true) out.push_back(PositionOf(e));
        return out;
    };
    EXPECT_TRUE(flying(before).empty());
    ASSERT_EQ(flying(fired).size(), 1u);
    ASSERT_EQ(flying(later).size(), 1u);
    const nlohmann::json* muzzle = FindEntity(fired, "BallFirePoint");
    ASSERT_NE(muzzle, nullptr);
    const engine::Vec3 from = PositionOf(*muzzle);
    const float nearMuzzle = glm::length(flying(fired)[0] - from);
    const float farther = glm::length(flying(later)[0] - from);
    EXPECT_LT(nearMuzzle, 5.0f);
    EXPECT_GT(farther, nearMuzzle + 2.0f);  // six frames at tens of metres per second

    // Each shot is in the analytics file.
    std::ifstream analytics(dir.path() / "data" / "analytics.jsonl");
    int bombs = 0;
    for (std::string line; std::getline(analytics, line);)
        if (line.find("\"BombFired\"") != std::string::npos) ++bombs;
    EXPECT_EQ(bombs, 5);

    // The dialog: the failure text, or the score and the best score (the same on a first run).
    const nlohmann::json* message = FindEntity(end, "LevelEndMessageText");
    ASSERT_NE(message, nullptr);
    const std::string text = (*message)["text"];
    std::smatch m;
    if (std::regex_match(
            text, m, std::regex("Level Complete!\nYour Score: (\\d+)\nYour Best Score: (\\d+)"))) {
        EXPECT_EQ(m[1], m[2]);
        const nlohmann::json* score = FindEntity(end, "ScoreText");
        ASSERT_NE(score, nullptr);
        EXPECT_EQ((*score)["text"], m[1].str());
    } else {
        EXPECT_EQ(text, "You'll do better next time!");
    }
}

// The same first shot in this process, to see what a dump does not show: the life icons.
TEST(LevelOneInProcess, TheFirstShotEmptiesOneLifeIcon) {
    engine::Log::SetEcho(false);
    game::GameManager::ResetClassState();
    game::AdManager::ResetClassState();
    game::InputService::ResetClassState();
    game::cameraMovement::ResetClassState();
    tests::support::TempDir dir;
    engine::App app(engine::AppConfig{.dataDir = dir.str(), .seed = 0});
    engine::ContentLoader::LoadInto(app);
    engine::AddInputAndUiSystems(app);
    engine::AddPhysics(app);
    engine::AddGuiSystem(app);
    game::RegisterScenes(app);
    app.LoadScene(0);

    auto lifeIcons = [&] {
        int full = 0, all = 0;
        for (game::LiveItem* item : app.FindAll<game::LiveItem>()) {
            ++all;
            if (item->FillImage() && item->FillImage()->enabled()) ++full;
        }
        return std::pair(full, all);
    };
    std::vector<std::string> errors;
    auto open = engine::ParseDriveScript(
        "frames 2\ntap PlayButton\nwait 0.5\nexpect-scene Level1\n", "open", errors);
    auto shoot = engine::ParseDriveScript(
        "press ShootButton\nwait 1\nrelease ShootButton\nframes 2\n", "shoot", errors);
    ASSERT_TRUE(open && shoot) << (errors.empty() ? "" : errors.front());
    std::ostringstream out;
    ASSERT_TRUE(engine::DriveRunner(app, out).Run(*open).passed);
    EXPECT_EQ(lifeIcons(), std::pair(5, 5));
    ASSERT_TRUE(engine::DriveRunner(app, out).Run(*shoot).passed);
    EXPECT_EQ(lifeIcons(), std::pair(4, 5));
    std::vector<engine::Entity*> balls = app.FindAllWithTag("bombShot");
    ASSERT_EQ(balls.size(), 1u);
    // A full charge: the ball flies off fast.
    EXPECT_GT(glm::length(balls[0]->GetComponent<engine::Rigidbody>()->velocity()), 20.0f);
}

// The bot's demo: one line per shot, then the result as one JSON line.
TEST_F(ToppleRun, DemoPlaysALevelAndEndsWithItsResult) {
    RunResult r = Topple({"--demo", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 2u) << r.out;
    const std::regex result(
        "\\{\"level\":1,\"won\":(true|false),\"balls\":(\\d+),\"score\":(\\d+),\"elements\":(\\d+),"
        "\"fallen\":(\\d+),\"sim_seconds\":[0-9.]+\\}");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines.back(), m, result)) << lines.back();
    const int balls = std::stoi(m[2]);
    EXPECT_EQ(lines.size() - 1, size_t(balls));
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("shot " + std::to_string(i + 1) + ":", 0), 0u) << lines[i];
    EXPECT_EQ(m[1], "true");
    EXPECT_EQ(std::stoi(m[4]), 10);        // the first level's tower
    EXPECT_GE(std::stoi(m[5]) * 42, 168);  // 40 % of the tower
}

// The demo keeps its data where the player chose (the flag, else TOPPLE_DATA_DIR); only when
// neither is given does it play in a throwaway folder.
TEST(DemoDataFolder, TheFlagThenTheEnvironmentThenAThrowawayFolder) {
    tests::support::TempDir dir;
    const auto env = dir.path() / "env", flag = dir.path() / "flag";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::filesystem::path kept, untouched;
    };
    for (const Case& c :
         {Case{"environment", {}, env, flag},
          Case{"flag over environment", {"--data-dir", flag.string()}, flag, env}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(env);
        std::filesystem::remove_all(flag);
        std::vector<std::string> argv = {TOPPLE_BINARY, "--headless", "--demo", "1"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunResult r = tests::support::RunProcess(argv, {{"TOPPLE_DATA_DIR", env.string()}});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(std::filesystem::exists(c.kept / "settings.db"));
        EXPECT_FALSE(std::filesystem::exists(c.untouched));
    }
}

// Every level stands and is won by the bot; a level that cannot stand is named.
TEST_F(ToppleRun, CheckLevelsPassesAndNamesABrokenLevel) {
    RunResult ok = Topple({"--check-levels"});
    EXPECT_EQ(ok.exitCode, 0) << ok.out << ok.err;
    EXPECT_NE(ok.out.find("all 25 levels passed"), std::string::npos) << ok.out;

    // A copy of the content where level 3 has a block in the air and level 7 is not JSON.
    std::filesystem::path content = dir.path() / "content";
    std::filesystem::copy(TOPPLE_CONTENT, content, std::filesystem::copy_options::recursive);
    std::ofstream(content / "levels" / "level03.json")
        << R"({"blocks": [{"kind": "cube", "position": [0, 0.5, 0]},
                          {"kind": "cube", "position": [4, 6, 0]}]})";
    std::ofstream(content / "levels" / "level07.json") << "{ not json";
    RunResult bad = Topple({"--check-levels"}, {{"TOPPLE_CONTENT_DIR", content.string()}});
    EXPECT_EQ(bad.exitCode, 1) << bad.out;
    EXPECT_NE(bad.out.find("failed levels: 3 7 "), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("blocks reached the field"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("the level file cannot be read"), std::string::npos) << bad.out;
}

}  // namespace
