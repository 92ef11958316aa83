#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "BuildSceneFixture.h"
#include "TwinProcess.h"
#include "engine/core/Settings.h"

// A save killed halfway: the building in stored settings is the one saved before or the one
// being saved, never a mix. The saves run in a child process (this test program again, with
// the disabled test below), killed at a different moment each round.
namespace {

constexpr const char* kFolderEnv = "TOPPLE_RESAVE_FOLDER";
constexpr int kLarge = 300, kSmall = 119;

// The two buildings differ in their size and in the z of every element.
float ZOf(int count) {
    return count == kLarge ? 0.0f : 5.0f;
}

class ResaveKill : public BuildSceneFixture {};

TEST_F(ResaveKill, DISABLED_SavesTwoBuildingsUnderOneNameForever) {
    const char* folder = std::getenv(kFolderEnv);
    if (!folder) GTEST_SKIP() << "runs as the child of its enabled twin";
    Open(kNothingListens, folder);
    for (int round = 0;; ++round) {
        const int count = round % 2 == 0 ? kLarge : kSmall;
        std::vector<engine::Entity*> placed;
        for (int i = 0; i < count; ++i)
            placed.push_back(&Place(engine::Vec3(static_cast<float>(i % 20) * 1.5f, 0.5f,
                                                 ZOf(count) + static_cast<float>(i / 20) * 1.5f)));
        Save("Tower");
        for (engine::Entity* e : placed) engine::Destroy(*e);
        app->StepFrame();
        std::printf("saved %d\n", count);
        std::fflush(stdout);
    }
}

TEST_F(ResaveKill, AKilledReSaveLeavesTheOldBuildingOrTheNewOne) {
    const std::filesystem::path folder = dir.path() / "device";
    std::filesystem::create_directories(folder);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        engine::ChildProcess child =
            StartTwin("ResaveKill.DISABLED_SavesTwoBuildingsUnderOneNameForever",
                      {{kFolderEnv, folder.string()}});
        ASSERT_TRUE(child.started()) << child.error();
        // Past the first save, then a different moment of a later one each round.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (child.out().find("saved") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            if (child.WaitFor(std::chrono::milliseconds(10))) break;
        ASSERT_NE(child.out().find("saved"), std::string::npos) << child.out();
        child.WaitFor(std::chrono::milliseconds(37 * round + 5));
        child.Signal(SIGKILL);
        child.Wait();

        engine::Log::SetEcho(false);
        engine::Settings settings(folder / "settings.db");
        const int count = settings.GetInt("TowerelementNumber");
        ASSERT_TRUE(count == kLarge || count == kSmall) << count;
        for (int i = 0; i < count; ++i) {
            const std::string record = settings.GetString("Towerelement" + std::to_string(i));
            // Pieces: name, element, x, y, z, ...
            std::size_t at = 0;
            for (int piece = 0; piece < 4; ++piece) at = record.find('|', at) + 1;
            const float z = std::stof(record.substr(at));
            const float expected = ZOf(count) + static_cast<float>(i / 20) * 1.5f;
            ASSERT_EQ(z, expected)
                << "element " << i << " of a save of " << count << ": " << record;
        }
    }
}

}  // namespace
