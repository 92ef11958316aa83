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
#include "support/PlainServer.h"

namespace {

using tests::support::BuildSceneScreen;
using tests::support::DriveDumps;
using tests::support::DumpedPosition;

using engine::Vec3;

// Keeps the order of the dump and skips inactive entities, so two results can be compared index by
// index.
std::vector<Vec3> PositionsOf(const nlohmann::json& dump, const std::string& key,
                              const std::string& value) {
    std::vector<Vec3> out;
    for (const auto& e : dump["entities"])
        if (e[key] == value && e["active"]) out.push_back(DumpedPosition(e));
    return out;
}

// Every script starts with these steps. The frames after the tap give the scene change time to
// happen before the scene is checked, and the instructions are closed before the editor is used.
const char* kOpenEditor =
    "frames 2\n"
    "expect-scene Menu\n"
    "tap BuildButton\n"
    "frames 2\n"
    "expect-scene \"Build Scene\"\n"
    "tap InstructionCloseButton\n";

// Runs the real game and server as separate processes and checks them from outside, through the
// drive's dumps, the log, the server's store and the files in each player's data folder. Tests put
// their scripts together from the helpers below, so the order of the pieces matters: open the
// editor, build, save, then wait for the exchange.
class SharingDrive : public ExchangeOnEveryStore {
protected:
    void SetUp() override {
        ExchangeFixture::SetUp();
        StartServer();
        BuildSceneScreen screen;
        // Both drags begin at cell (5, 3), each after its own tap on CubeButton, and end on
        // different cells, (5, 5) and (7, 5), so the cubes do not stand in one another. One tap on
        // Place follows the two drags.
        const std::string start = screen.At(game::cellBG::CellPosition(5, 3));
        for (Vec3 cell : {game::cellBG::CellPosition(5, 5), game::cellBG::CellPosition(7, 5)})
            buildTwoCubes += "tap CubeButton\ndrag " + start + " " + screen.At(cell) + " 0\n";
        buildTwoCubes += "tap Place\n";
    }

    // A player's run of the game on a data folder of its own.
    tests::support::ProcessResult Play(const std::string& player, const std::string& script,
                                       const std::string& base = "") {
        // The script lies beside `data`, not in it. A folder that exists already is fine, so a
        // test can put files into `data` before the run. An empty `base` means the server started
        // in SetUp.
        const std::filesystem::path folder = dir.path() / player;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "play.drive") << script;
        return tests::support::RunProcess(
            {TOPPLE_BINARY, "--headless", "--seed", "3", "--data-dir", (folder / "data").string(),
             "--drive", (folder / "play.drive").string()},
            {{"TOPPLE_SERVER_BASE_ADDRESS", base.empty() ? Base() : base}});
    }
    // Opens the save panel, saves under the name and sees "Saved" at once. The field keeps the
    // name typed before: `erase` letters of it are taken back first.
    static std::string SaveOnly(const std::string& name, int erase = 0) {
        // Without the backspaces, saving "Two" after "One" would type on into "OneTwo"; an `erase`
        // of 3 clears the field first.
        std::string backspaces;
        for (int i = 0; i < erase; ++i) backspaces += "key Backspace\n";
        return "tap OpenSaveButton\n"
               "tap BuildingSaveName\n" +
               backspaces + "type " + Quoted(name) +
               "\n"
               "tap SaveButton\n"
               "expect-inactive SavePanel\n"
               "expect-text SaveResult Saved\n";
    }
    // Waits for the end of the save's exchange and sees what it shows.
    static std::string SharingEnds(const std::string& name, const std::string& shown) {
        // The log line has to come first: SaveResult reads "Saved" from the moment of the save and
        // gets its final text only through the exchange. The name is quoted twice, once for the
        // message and once for the script, as in "Sharing \"Tower\" ended".
        return "wait-log " + Quoted("Sharing " + Quoted(name) + " ended") + " 20\n" +
               "expect-text SaveResult " + Quoted(shown) + "\n";
    }
    // Puts a backslash before quotation marks and backslashes, so that the name stays one argument
    // of a drive command.
    static std::string Quoted(const std::string& text) {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    }
    // The closing dump comes after the exchange has ended and is the only one in the script, so a
    // test that adds steps without a dump finds exactly one.
    std::string SaveAs(const std::string& name) {
        return std::string(kOpenEditor) + buildTwoCubes + SaveOnly(name) +
               SharingEnds(name, "Shared") + "dump\n";
    }
    // Returns the raw bytes, which lets a test compare a file with the server's copy byte for
    // byte.
    std::string DataFile(const std::string& player, const std::string& file) const {
        return tests::support::ReadWholeFile(dir.path() / player / "data" / file);
    }

    std::string buildTwoCubes;
};

TEST_P(SharingDrive, MyHouseSavedByOnePlayerIsLoadedByAnother) {
    // The library lists it too.
    // Listed as soon as the save's exchange has ended.
    auto saved = Play("first", SaveAs("My House") +
                                   "tap OnlineButton\n"
                                   "wait-log \"Shared buildings listed: 1\" 20\n"
                                   "expect-text Shared0 \"My House\"\n"
                                   "tap BuildingListCancelButton\n"
                                   "tap OpenLoadButton\n"
                                   "expect-active LoadPanel\n"
                                   "expect-text Building0 \"My House\"\n"
                                   "tap CancelButton\n"
                                   "expect-inactive LoadPanel\n");
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    // The upload is stored under "building|" and the file name, while the name list holds the bare
    // name without the suffix.
    EXPECT_EQ(Stored("building|My House.bin"), DataFile("first", "My House.bin"));
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"My House"});
    const std::vector<nlohmann::json> firstDumps = DriveDumps(saved.out);
    ASSERT_EQ(firstDumps.size(), 1u);
    const std::vector<Vec3> built = PositionsOf(firstDumps[0], "tag", "placed");
    ASSERT_EQ(built.size(), 2u);

    // The second player has a data folder of its own, so the building can reach it only through
    // the server.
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
    // Must be an assertion that stops the test, because the loop below indexes both vectors by the
    // size of one. Pairing by index also relies on the elements being rebuilt in the order they
    // were saved.
    ASSERT_EQ(rebuilt.size(), built.size());
    for (std::size_t i = 0; i < built.size(); ++i)
        EXPECT_LT(glm::length(rebuilt[i] - built[i]), 1e-3f) << i;
    // The downloaded copy is kept under the percent-encoded name, with %20 for the space, but its
    // bytes are those of the first player's file.
    EXPECT_EQ(DataFile("second", "My%20House.bin"), DataFile("first", "My House.bin"));
}

TEST_P(SharingDrive, TwoPlayersSavingAtOnceBothEndInTheList) {
    // launch::async puts each run on its own thread, so the two games really overlap. They write
    // to separate folders and only read `buildTwoCubes`. If one player's update of the shared name
    // list overwrote the other's, a name would be missing at the end.
    auto a = std::async(std::launch::async, [&] { return Play("a", SaveAs("House A")); });
    auto b = std::async(std::launch::async, [&] { return Play("b", SaveAs("House B")); });
    const auto ra = a.get(), rb = b.get();
    ASSERT_EQ(ra.exitCode, 0) << ra.err;
    ASSERT_EQ(rb.exitCode, 0) << rb.err;
    std::vector<std::string> names = StoredNames();
    // Either player may finish first, so the order in the list is not fixed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"House A", "House B"}));
}

TEST_P(SharingDrive, ADeadServerShowsNotSharedAndTheLocalListGainsTheName) {
    // Made here because opening a file for writing does not create its folders, and the list has
    // to be there before the game starts.
    std::filesystem::create_directories(dir.path() / "third" / "data");
    std::ofstream(dir.path() / "third" / "data" / "buildingNameList.bin", std::ios::binary)
        << ListOf({"Mine"});
    // Nothing listens on the discard port.
    auto r = Play("third",
                  std::string(kOpenEditor) + buildTwoCubes + SaveOnly("Tower") +
                      SharingEnds("Tower", "Not shared: the server could not be reached") +
                      "tap OnlineButton\n"
                      "wait-log \"The online list was not fetched\" 20\n"
                      "expect-text OnlineListMessage \"Could not reach the server\"\n"
                      "dump\n",
                  "http://127.0.0.1:9");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The building is kept, the local list gained its name, and no local name poses as shared.
    EXPECT_EQ(DataFile("third", "buildingNameList.bin"), ListOf({"Mine", "Tower"}));
    // One record for each of the two cubes: the file is complete although the upload failed.
    EXPECT_EQ(format::NrbfReader::ReadStringArray(DataFile("third", "Tower.bin")).size(), 2u);
    const std::vector<nlohmann::json> dumps = DriveDumps(r.out);
    ASSERT_EQ(dumps.size(), 1u);
    // Entries of the online list are called Shared0 and so on. After a failed fetch there must be
    // none, even though the local list has two names to offer.
    for (const auto& e : dumps[0]["entities"])
        EXPECT_FALSE(e["name"].get<std::string>().starts_with("Shared")) << e["name"];
}

TEST_P(SharingDrive, ANameWithAQuotationMarkIsRefusedWithItsMessage) {
    // After C++ unescaping the script line is type "say \"hi\"", which the drive reads as the name
    // say "hi". No wait for an exchange follows, since the refusal comes before one could start.
    auto r = Play("quote", std::string(kOpenEditor) + buildTwoCubes +
                               "tap OpenSaveButton\n"
                               "tap BuildingSaveName\n"
                               "type \"say \\\"hi\\\"\"\n"
                               "tap SaveButton\n"
                               "expect-active SavePanel\n"
                               "expect-text debugText " +
                               Quoted("A building name cannot hold '\"'; nothing was saved") +
                               "\n"
                               "expect-inactive SaveResult\n"
                               "expect-setting Building0 \"\"\n");
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "quote" / "data" / "say \"hi\".bin"));
    EXPECT_TRUE(StoredNames().empty());
}

// Runs each TEST_P above once for every kind of store. The TEST_F tests further down are not
// multiplied.
INSTANTIATE_TEST_SUITE_P(Stores, SharingDrive, EveryStoreKind(), StoreName);

}  // namespace

namespace {

// A plain server that keeps every upload as it comes and has no name list at first.
class PlainSharingDrive : public SharingDrive {
protected:
    // Does not call the base SetUp, so no `topple-server` is started and Play must be given
    // `plain.Base()`. TEST_F supplies no test parameter either, so nothing here may ask for one.
    void SetUp() override {
        BuildSceneScreen screen;
        const std::string start = screen.At(game::cellBG::CellPosition(5, 3));
        // One cube is enough here, despite the name of the inherited string.
        buildTwoCubes = "tap CubeButton\ndrag " + start + " " +
                        screen.At(game::cellBG::CellPosition(5, 5)) + " 0\ntap Place\n";
    }
    // A list that does not exist and a list without names both come back as an empty vector.
    std::vector<std::string> PlainNames() const {
        std::vector<std::string> names;
        if (auto bytes = plain.File("buildingNameList.bin")) {
            const format::StringList list = format::NrbfReader::ReadStringList(*bytes);
            for (const auto& n : list.Items()) names.push_back(n.value_or(""));
        }
        return names;
    }
    // A new fixture object is made for each test, so each one begins with its own server.
    tests::support::PlainServer plain;
};

TEST_F(PlainSharingDrive, TheFirstSaveToAServerWithoutAListCreatesIt) {
    auto r = Play("fresh",
                  std::string(kOpenEditor) + buildTwoCubes + SaveOnly("First House") +
                      SharingEnds("First House", "Shared"),
                  plain.Base());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(PlainNames(), std::vector<std::string>{"First House"});
    // A server that keeps uploads unchanged shows what the game really sent: exactly the bytes of
    // its local file.
    EXPECT_EQ(plain.File("building|First House.bin"), DataFile("fresh", "First House.bin"));
}

// The second save starts 0.3 seconds after the first, while the first may still be under way. When
// One's exchange ends the text must still read "Saved", which by then speaks of Two; only the end
// of Two's own exchange turns it into "Shared". Both names must be in the list, in the order of
// the saves.
TEST_F(PlainSharingDrive, TwoSavesWithinOneSecondAreBothListed) {
    auto r =
        Play("quick",
             std::string(kOpenEditor) + buildTwoCubes + SaveOnly("One") + "wait 0.3\n" +
                 SaveOnly("Two", 3) + SharingEnds("One", "Saved") + SharingEnds("Two", "Shared"),
             plain.Base());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(PlainNames(), (std::vector<std::string>{"One", "Two"}));
    EXPECT_TRUE(plain.File("building|One.bin").has_value());
    EXPECT_TRUE(plain.File("building|Two.bin").has_value());
}

}  // namespace
