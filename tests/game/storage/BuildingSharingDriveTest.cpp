// The real binaries: `topple-server` on a free port of 127.0.0.1 and `topple --headless` pointed at
// it, one data folder per player. A drive script builds and saves "My House" in the Build Scene;
// another player opens the online list and loads it.
#include <gtest/gtest.h>

#include <future>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ExchangeFixture.h"
#include "engine/render/Camera.h"
#include "engine/setup/PlatformSetup.h"
#include "game/editor/BuildSceneScreen.h"
#include "game/editor/cellBG.h"
#include "game/scenes/BuildList.h"
#include "support/DriveDump.h"

namespace {

using tests::support::BuildSceneScreen;
using tests::support::DriveDumps;
using tests::support::DumpedPosition;

using engine::Vec3;

std::vector<Vec3> PositionsOf(const nlohmann::json& dump, const std::string& key,
                              const std::string& value) {
    std::vector<Vec3> out;
    for (const auto& e : dump["entities"])
        if (e[key] == value && e["active"]) out.push_back(DumpedPosition(e));
    return out;
}

const char* kOpenEditor =
    "frames 2\n"
    "expect-scene Menu\n"
    "tap BuildButton\n"
    "frames 2\n"
    "expect-scene \"Build Scene\"\n"
    "tap InstructionCloseButton\n";

class SharingDrive : public ExchangeOnEveryStore {
protected:
    void SetUp() override {
        ExchangeFixture::SetUp();
        StartServer();
        BuildSceneScreen screen;
        const std::string start = screen.At(game::cellBG::CellPosition(5, 3));
        for (Vec3 cell : {game::cellBG::CellPosition(5, 5), game::cellBG::CellPosition(7, 5)})
            buildTwoCubes += "tap CubeButton\ndrag " + start + " " + screen.At(cell) + " 0\n";
        buildTwoCubes += "tap Place\n";
    }

    // A player's run of the game on a data folder of its own.
    tests::support::ProcessResult Play(const std::string& player, const std::string& script,
                                       const std::string& base = "") {
        const std::filesystem::path folder = dir.path() / player;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "play.drive") << script;
        return tests::support::RunProcess(
            {TOPPLE_BINARY, "--headless", "--seed", "3", "--data-dir", (folder / "data").string(),
             "--drive", (folder / "play.drive").string()},
            {{"TOPPLE_SERVER_BASE_ADDRESS", base.empty() ? Base() : base}});
    }
    std::string SaveAs(const std::string& name) {
        return std::string(kOpenEditor) + buildTwoCubes +
               "tap OpenSaveButton\n"
               "tap BuildingSaveName\n"
               "type \"" +
               name +
               "\"\n"
               "tap SaveButton\n"
               "expect-inactive SavePanel\n"
               "wait-log \"stored building|" +
               name +
               ".bin\" 20\n"
               "wait-log \"name list merged\" 20\n"
               "dump\n";
    }
    std::string DataFile(const std::string& player, const std::string& file) const {
        return tests::support::ReadWholeFile(dir.path() / player / "data" / file);
    }

    std::string buildTwoCubes;
};

TEST_P(SharingDrive, MyHouseSavedByOnePlayerIsLoadedByAnother) {
    // The library lists it too.
    auto saved = Play("first", SaveAs("My House") +
                                   "tap OpenLoadButton\n"
                                   "expect-active LoadPanel\n"
                                   "expect-text Building0 \"My House\"\n"
                                   "tap CancelButton\n"
                                   "expect-inactive LoadPanel\n");
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(Stored("building|My House.bin"), DataFile("first", "My House.bin"));
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"My House"});
    const std::vector<nlohmann::json> firstDumps = DriveDumps(saved.out);
    ASSERT_EQ(firstDumps.size(), 1u);
    const std::vector<Vec3> built = PositionsOf(firstDumps[0], "tag", "placed");
    ASSERT_EQ(built.size(), 2u);

    auto loaded = Play("second", std::string(kOpenEditor) +
                                     "tap OnlineButton\n"
                                     "expect-active \"Building List\"\n"
                                     "wait-log \"Shared buildings listed\" 20\n"
                                     "expect-text Shared0 \"My House\"\n"
                                     "tap Shared0\n"
                                     "wait-log \"Loaded the shared building\" 20\n"
                                     "expect-inactive \"Building List\"\n"
                                     "expect-inactive LoadingAnimPanel2\n"
                                     "dump\n");
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    const std::vector<nlohmann::json> secondDumps = DriveDumps(loaded.out);
    ASSERT_EQ(secondDumps.size(), 1u);
    // Cubes again, clones of the editor's cube template, where they stood.
    const std::vector<Vec3> rebuilt = PositionsOf(secondDumps[0], "name", "cube(Clone)");
    ASSERT_EQ(rebuilt.size(), built.size());
    for (std::size_t i = 0; i < built.size(); ++i)
        EXPECT_LT(glm::length(rebuilt[i] - built[i]), 1e-3f) << i;
    EXPECT_EQ(DataFile("second", "My%20House.bin"), DataFile("first", "My House.bin"));
}

TEST_P(SharingDrive, TwoPlayersSavingAtOnceBothEndInTheList) {
    auto a = std::async(std::launch::async, [&] { return Play("a", SaveAs("House A")); });
    auto b = std::async(std::launch::async, [&] { return Play("b", SaveAs("House B")); });
    const auto ra = a.get(), rb = b.get();
    ASSERT_EQ(ra.exitCode, 0) << ra.err;
    ASSERT_EQ(rb.exitCode, 0) << rb.err;
    std::vector<std::string> names = StoredNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"House A", "House B"}));
}

TEST_P(SharingDrive, AServerAnswering404LeavesTheLocalListAndSaysWhy) {
    const std::string script = std::string(kOpenEditor) + buildTwoCubes +
                               "tap OpenSaveButton\n"
                               "tap BuildingSaveName\n"
                               "type Tower\n"
                               "tap SaveButton\n"
                               "wait-log \"Error during upload: \" 20\n"
                               "wait-log \"is not uploaded\" 20\n"
                               "expect-log \"status 404\"\n"
                               "expect-log \"the local copy stays as it was\"\n";
    std::filesystem::create_directories(dir.path() / "third" / "data");
    const std::string mine = ListOf({"Mine"});
    std::ofstream(dir.path() / "third" / "data" / "buildingNameList.bin", std::ios::binary) << mine;
    auto r = Play("third", script, Base() + "/nowhere");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The merge went into the local copy and lost nothing; the server got nothing.
    EXPECT_EQ(DataFile("third", "buildingNameList.bin"), ListOf({"Mine", "Tower"}));
    EXPECT_EQ(format::NrbfReader::ReadStringArray(DataFile("third", "Tower.bin")).size(), 2u);
    EXPECT_TRUE(StoredNames().empty());
}

INSTANTIATE_TEST_SUITE_P(Stores, SharingDrive, EveryStoreKind(), StoreName);

}  // namespace
