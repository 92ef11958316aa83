/*
 * Pins down how level and tuning JSON is read when parts of it are absent or wrong. Parse takes
 * the text and a name to use in messages, while Read takes a path. Each test looks at both the
 * returned data and the captured log, because a rejected value must leave a usable result and also
 * be reported by file and field. How much is lost differs: a bad block goes as a whole, a bad
 * layout or tuning value falls back alone, and an unreadable file gives an empty level.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "game/levels/LevelFile.h"
#include "game/levels/LevelTuning.h"
#include "support/TempDir.h"

namespace {

class LevelFileTest : public ::testing::Test {
protected:
    // Runs before each test, so captured messages from an earlier test cannot satisfy or spoil a
    // check. Tests that loop over cases clear the log again themselves.
    LevelFileTest() {
        engine::Log::SetEcho(false);
        engine::Log::ClearCapture();
    }
};

TEST_F(LevelFileTest, ReadsKindsWithTheirSizesAndTheGivenFields) {
    game::LevelData level = game::LevelFile::Parse(R"({
        "name": "Test", "layout": {"angle": 30, "distance": 22, "height": 6},
        "blocks": [
            {"kind": "brick", "material": "stone", "position": [1, 0.5, 2]},
            {"kind": "wedge", "position": [0, 1.5, 0], "rotation": [0, 90, 0], "size": [1, 1, 4]},
            {"kind": "pillar", "position": [3, 1.25, 0]}
        ]})",
                                                   "t.json");
    EXPECT_TRUE(level.readOk);
    EXPECT_EQ(level.name, "Test");
    EXPECT_FLOAT_EQ(level.layout.angle, 30.0f);
    EXPECT_FLOAT_EQ(level.layout.distance, 22.0f);
    EXPECT_FLOAT_EQ(level.layout.height, 6.0f);
    ASSERT_EQ(level.blocks.size(), 3u);
    // The brick gives no size, so it gets its kind's 2 × 1 × 1; the wedge below shows a given size
    // replacing that of its kind.
    EXPECT_EQ(level.blocks[0].size, engine::Vec3(2.0f, 1.0f, 1.0f));
    EXPECT_EQ(level.blocks[0].material, "stone");
    EXPECT_EQ(level.blocks[0].position, engine::Vec3(1.0f, 0.5f, 2.0f));
    EXPECT_EQ(level.blocks[1].shape, game::BlockShape::Wedge);
    EXPECT_EQ(level.blocks[1].size, engine::Vec3(1.0f, 1.0f, 4.0f));
    EXPECT_EQ(level.blocks[1].rotation, engine::Vec3(0.0f, 90.0f, 0.0f));
    EXPECT_EQ(level.blocks[2].size, engine::Vec3(0.5f, 2.5f, 0.5f));
    EXPECT_EQ(level.blocks[2].material, "wood");  // the default
    // Leaving out material, rotation or size is normal and must not be logged, unlike a missing
    // position.
    EXPECT_TRUE(engine::Log::Captured().empty());
}

// A bad block is left out and named with its field; the good ones around it stay.
TEST_F(LevelFileTest, BadBlocksAreLoggedByFieldAndLeftOut) {
    struct Case {
        const char* block;
        const char* logged;
    };
    // A bad optional field costs the whole block too, as with rotation 90 or material 3. A list of
    // the wrong length is reported as the field, a wrong element with its index, as in
    // position[1]. Sizes of 0 and 50 are both refused.
    const Case cases[] = {
        {R"({"kind": "tower", "position": [0, 0.5, 0]})", "blocks[1].kind"},
        {R"({"position": [0, 0.5, 0]})", "blocks[1].kind"},
        {R"({"kind": "cube"})", "blocks[1].position"},
        {R"({"kind": "cube", "position": [0, 0.5]})", "blocks[1].position"},
        {R"({"kind": "cube", "position": [0, "up", 0]})", "blocks[1].position[1]"},
        {R"({"kind": "cube", "position": [0, 0.5, 0], "rotation": 90})", "blocks[1].rotation"},
        {R"({"kind": "cube", "position": [0, 0.5, 0], "size": [1, 0, 1]})", "blocks[1].size"},
        {R"({"kind": "cube", "position": [0, 0.5, 0], "size": [1, 50, 1]})", "blocks[1].size"},
        {R"({"kind": "cube", "position": [0, 0.5, 0], "material": 3})", "blocks[1].material"},
        {R"("cube")", "blocks[1]"},
    };
    for (const Case& c : cases) {
        // Several cases expect the same field name, so a warning left from the case before could
        // hide a missing one.
        engine::Log::ClearCapture();
        // The bad block goes between two good ones: it has index 1 in the messages, and a count of
        // 2 shows that reading went on past it.
        std::string text =
            std::string(R"({"blocks": [{"kind": "cube", "position": [0, 0.5, 0]}, )") + c.block +
            R"(, {"kind": "cube", "position": [0, 1.5, 0]}]})";
        game::LevelData level = game::LevelFile::Parse(text, "bad.json");
        EXPECT_EQ(level.blocks.size(), 2u) << c.block;
        EXPECT_TRUE(
            engine::Log::Contains(engine::LogLevel::Warning, std::string("bad.json: ") + c.logged))
            << c.block;
    }
}

TEST_F(LevelFileTest, BadLayoutValuesKeepTheirDefaults) {
    game::LevelData level = game::LevelFile::Parse(
        R"({"layout": {"angle": "north", "distance": 500, "height": 3}, "blocks": []})", "l.json");
    // Each layout value is judged alone: the angle and distance fall back while the valid height
    // of 3 is kept.
    EXPECT_FLOAT_EQ(level.layout.angle, game::LevelLayout{}.angle);
    EXPECT_FLOAT_EQ(level.layout.distance, game::LevelLayout{}.distance);
    EXPECT_FLOAT_EQ(level.layout.height, 3.0f);
    EXPECT_TRUE(engine::Log::Contains("l.json: layout.angle"));
    EXPECT_TRUE(engine::Log::Contains("l.json: layout.distance"));
}

// A file that cannot be read still gives a level, empty, and says why.
TEST_F(LevelFileTest, UnreadableFilesGiveAnEmptyLevel) {
    tests::support::TempDir dir;
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
        const char* logged;
        // Tells whether a JSON object was read, not whether it holds blocks: noblocks.json is true
        // although its level is empty.
        bool readOk;
    };
    const Case cases[] = {
        {"missing.json", nullptr, "cannot be opened", false},
        {"broken.json", "{\"blocks\": [", "is not valid JSON", false},
        {"list.json", "[1, 2]", "does not hold an object", false},
        {"noblocks.json", "{\"name\": \"x\"}", "blocks: is missing", true},
    };
    for (const Case& c : cases) {
        engine::Log::ClearCapture();
        auto path = dir.path() / c.name;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Read opens the file.
        if (c.text) std::ofstream(path) << c.text;
        game::LevelData level = game::LevelFile::Read(path);
        EXPECT_TRUE(level.blocks.empty()) << c.name;
        EXPECT_EQ(level.readOk, c.readOk) << c.name;
        EXPECT_TRUE(engine::Log::Contains(c.name)) << c.name;
        EXPECT_TRUE(engine::Log::Contains(c.logged)) << c.name;
    }
}

TEST_F(LevelFileTest, TuningKeepsDefaultsForBadValues) {
    tests::support::TempDir dir;
    auto path = dir.path() / "tuning.json";
    // Mixes good and bad values within the same objects: stone must take density 3 yet keep its
    // default colour. A margin of 0 is valid though a mass of -1 is not, and a material without
    // defaults, glass, is added.
    std::ofstream(path) << R"({"ball": {"radius": 0.6, "mass": -1},
        "field": {"size": "big", "plinthMargin": 0},
        "materials": {"stone": {"density": 3, "color": [2, 0, 0]}, "glass": {"density": 0.2}}})";
    game::LevelTuning t = game::LevelTuning::Read(path);
    // Untouched defaults to compare with, so the test still holds when a default is retuned.
    game::LevelTuning d;
    EXPECT_FLOAT_EQ(t.ballRadius, 0.6f);
    EXPECT_FLOAT_EQ(t.ballMass, d.ballMass);
    EXPECT_FLOAT_EQ(t.fieldSize, d.fieldSize);
    EXPECT_FLOAT_EQ(t.plinthMargin, 0.0f);
    EXPECT_FLOAT_EQ(t.materials["stone"].density, 3.0f);
    EXPECT_EQ(t.materials["stone"].color, d.materials["stone"].color);
    EXPECT_FLOAT_EQ(t.materials["glass"].density, 0.2f);
    EXPECT_TRUE(engine::Log::Contains("tuning.json: ball.mass"));
    EXPECT_TRUE(engine::Log::Contains("tuning.json: field.size"));
    EXPECT_TRUE(engine::Log::Contains("tuning.json: materials.stone.color"));
    EXPECT_FALSE(engine::Log::Contains("ball.radius"));
}

}  // namespace
