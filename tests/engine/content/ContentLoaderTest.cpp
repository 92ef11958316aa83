/*
 * Checks content loading from whole folders down to single pictures. One test loads the game's
 * real content and asks for each name in its lists; others build a folder of good and bad files,
 * or name a folder that does not exist. The loader fills a Resources object and returns counts,
 * and later lookups go by file name without extension. Pictures and sounds decode lazily, so tests
 * look at the undecoded state and the log first, and touch pixels or samples afterwards. The real
 * content folder must be present, since even the tests of bad input borrow pictures from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ContentLoader.h"
#include "engine/content/PictureReader.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentFolder.h"
#include "game/core/AppName.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::ContentLoader;
using engine::Material;
using engine::Picture;
using engine::Resources;
using engine::Sound;

// Creates the parent folders too, which is how the sounds and materials folders of the test tree
// come to exist. Binary mode keeps line ends as given.
void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// The game's own content: every name that scenes load by must be there and usable.
TEST(GameContent, EveryPictureSoundAndMaterialLoadsByName) {
    Resources resources;
    ContentLoader::Counts counts =
        ContentLoader::LoadFolder(resources, engine::ContentFolder::Path(game::kAppName));
    // A file that fails to load makes this nonzero even when its name is not in the lists below.
    EXPECT_EQ(counts.failed, 0);
    for (const char* name :
         {"button_shoot",     "button_pause",  "button_play",     "button_back",
          "button_settings",  "button_close",  "button_next",     "button_restart",
          "button_menu",      "arrow_left",    "arrow_right",     "arrow_up",
          "arrow_down",       "icon_sound_on", "icon_sound_off",  "icon_achievements",
          "icon_leaderboard", "icon_build",    "icon_more_games", "icon_ball",
          "life_full",        "life_empty",    "ribbon",          "star_full",
          "star_empty",       "level_lock",    "level_unlock",    "level_focused",
          "level_focus",      "path_dot",      "path_segment",    "crosshair",
          "loading",          "joystick_base", "joystick_knob",   "panel",
          "texture_wood",     "texture_brick", "texture_stone",   "texture_field",
          "texture_metal"}) {
        auto p = resources.Load<Picture>(name);
        ASSERT_TRUE(p) << name;
        EXPECT_FALSE(p->decoded()) << name << " is decoded before it is first drawn";
        // The width is known before decoding, so this does not disturb the check above it.
        EXPECT_GE(p->width, 16) << name;
        // Asking for the pixels decodes the picture, so decoded() has to be checked first. There
        // are four bytes to a pixel: 64 by 64 gives 16384.
        EXPECT_EQ(p->pixels().size(), size_t(p->width) * size_t(p->height) * 4) << name;
    }
    for (const char* name : {"cannon_shot", "empty_click", "block_land"}) {
        auto s = resources.Load<Sound>(name);
        ASSERT_TRUE(s) << name;
        // Comes before the length and samples are read, as in the picture loop.
        EXPECT_FALSE(s->decoded()) << name << " is decoded before it is first played";
        EXPECT_GT(s->seconds(), 0.05) << name;
        EXPECT_LT(s->seconds(), 2.0) << name;
        float peak = 0.0f;
        // The largest distance from zero in either direction, so a sound that swings mostly
        // negative still counts as loud.
        for (float v : s->samples()) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.2f) << name << " is silent";
    }
    // Pairs a material with the picture it must be linked to. A null picture means the material
    // must have none, and two materials may share one, as Wood and CannonWheel do.
    struct {
        const char* material;
        const char* picture;
    } materials[] = {
        {"Wood", "texture_wood"},   {"Brick", "texture_brick"},  {"Stone", "texture_stone"},
        {"Field", "texture_field"}, {"Cannon", "texture_metal"}, {"CannonWheel", "texture_wood"},
        {"Ball", nullptr}};
    for (auto [material, picture] : materials) {
        auto m = resources.Load<Material>(material);
        ASSERT_TRUE(m) << material;
        if (picture) {
            ASSERT_TRUE(m->picture) << material;
            // Compares names, so a material linked to the wrong picture fails here and not just
            // one with no picture.
            EXPECT_EQ(m->picture->name(), picture);
        } else {
            EXPECT_FALSE(m->picture) << material;
        }
    }
}

// What cannot be read at all is logged and skipped at load; a picture or sound damaged past its
// header is logged when it is first read, and reads as nothing.
TEST(ContentLoader, BadFilesAreLoggedAndSkippedWhileTheRestLoads) {
    tests::support::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "pictures");
    // A real picture from the game serves as the good file and, cut in half, as the damaged one.
    fs::copy_file(engine::ContentFolder::Path(game::kAppName) / "pictures" / "star_full.png",
                  root / "pictures" / "good.png");
    Write(root / "pictures" / "garbage.png", "this is not a picture");
    Write(root / "pictures" / "empty.png", "");
    Write(root / "pictures" / "notes.txt", "ignored: not a picture's extension");
    {
        std::ifstream in(root / "pictures" / "good.png", std::ios::binary);
        std::string real(std::istreambuf_iterator<char>(in), {});
        // Half the file still holds the header, so the size can be read at load while the pixel
        // data ends too soon.
        Write(root / "pictures" / "cut.png", real.substr(0, real.size() / 2));
    }
    Write(root / "sounds" / "broken.wav", "RIFF\x10\x00\x00\x00WAVEfmt ");
    Write(root / "materials" / "Good.json", R"({"color": [0.5, 0.25, 1.0], "picture": "good"})");
    Write(root / "materials" / "Plain.json", R"({})");
    Write(root / "materials" / "Missing.json",
          R"({"color": [1, 0, 0, 1], "picture": "nothing_of_that_name"})");
    Write(root / "materials" / "NotJson.json", "{color: red");
    Write(root / "materials" / "Array.json", "[1, 2, 3]");
    Write(root / "materials" / "ShortColor.json", R"({"color": [1, 0]})");
    Write(root / "materials" / "TextColor.json", R"({"color": ["red", 0, 0]})");
    Write(root / "materials" / "NumberPicture.json", R"({"picture": 7})");

    // The tree is written first and the log cleared last, so the checks below see just what this
    // load reports.
    engine::Log::ClearCapture();
    Resources resources;
    ContentLoader::Counts counts = ContentLoader::LoadFolder(resources, root);
    EXPECT_EQ(counts.pictures, 2);   // good, and cut, whose header reads
    EXPECT_EQ(counts.sounds, 1);     // broken, whose decoding waits for its first play
    EXPECT_EQ(counts.materials, 3);  // Good, Plain, Missing
    // Two pictures, garbage and empty, and five materials: NotJson, Array, ShortColor, TextColor
    // and NumberPicture. The text file is counted nowhere.
    EXPECT_EQ(counts.failed, 7);
    for (const char* bad : {"garbage.png", "empty.png", "NotJson.json", "Array.json",
                            "ShortColor.json", "TextColor.json", "NumberPicture.json"})
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, bad)) << bad;
    // These two have passed the load but are not decoded yet. The check must stay above the
    // pixels() and samples() calls, which add their names to the log.
    for (const char* later : {"cut.png", "broken.wav"})
        EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Error, later)) << later;
    auto cut = resources.Load<Picture>("cut");
    ASSERT_TRUE(cut);
    // The width from the header stays available even though the pixels turn out to be unreadable.
    EXPECT_EQ(cut->width, 128);
    EXPECT_TRUE(cut->pixels().empty());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "cut.png"));
    auto broken = resources.Load<Sound>("broken");
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->samples().empty());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "broken.wav"));
    auto kept = resources.Load<Picture>("good");
    ASSERT_TRUE(kept);
    // The intact picture must decode in full although damaged files lay beside it.
    EXPECT_EQ(kept->pixels().size(), size_t(kept->width) * size_t(kept->height) * 4);

    auto good = resources.Load<Material>("Good");
    ASSERT_TRUE(good);
    EXPECT_FLOAT_EQ(good->color.g, 0.25f);
    // The file gives three colour components, so alpha is filled in as 1.
    EXPECT_FLOAT_EQ(good->color.a, 1.0f);
    // Both sides must be the same loaded picture, so the material links to the shared one and does
    // not load its own.
    EXPECT_EQ(good->picture, resources.Load<Picture>("good"));
    auto plain = resources.Load<Material>("Plain");
    // An empty JSON object is a valid material, and both the colour and the picture may be left
    // out.
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->color, engine::Color(1.0f));
    // A picture that is not there leaves the colour, with a warning naming it.
    auto missing = resources.Load<Material>("Missing");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->picture);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "nothing_of_that_name"));
    // Refused and ignored files leave no entry behind under their names.
    EXPECT_FALSE(resources.Load<Picture>("garbage"));
    EXPECT_FALSE(resources.Load<Picture>("notes"));
}

TEST(ContentLoader, AMissingFolderLoadsNothing) {
    Resources resources;
    ContentLoader::Counts counts = ContentLoader::LoadFolder(resources, "/nonexistent/content");
    // A missing folder is not counted as a failure either, hence the failed count in the sum.
    EXPECT_EQ(counts.pictures + counts.sounds + counts.materials + counts.failed, 0);
}

// Minimal PNG byte strings for the reader.
std::string Png(uint32_t width, uint32_t height) {
    // Big-endian, as PNG stores its numbers: 5000 becomes 00 00 13 88.
    auto be = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(width) + be(height) +
           std::string("\x08\x06\x00\x00\x00", 5) + be(0);
}

TEST(PictureReader, RefusesWhatIsNotAUsablePicture) {
    std::string real;
    {
        std::ifstream in(engine::ContentFolder::Path(game::kAppName) / "pictures" / "life_full.png",
                         std::ios::binary);
        real.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Stops here if the picture could not be read. Half of an empty string is empty, and the
    // truncated case would then fail for a misleading reason.
    ASSERT_GT(real.size(), 100u);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "empty"},
        {"text", "hello there, not a picture at all", "not a picture"},
        {"huge", Png(5000, 5000), "more than"},
        {"truncated", real.substr(0, real.size() / 2), "damaged"},
    };
    // The error must contain the case's fragment, so a picture refused for a different reason also
    // fails the test.
    for (const Case& c : cases) {
        std::string error;
        auto p = engine::PictureReader::Parse(
            std::span(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.name,
            &error);
        EXPECT_FALSE(p) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    // The same bytes that were refused when cut in half must parse when whole, so the refusal was
    // due to the cut.
    auto p = engine::PictureReader::Parse(
        std::span(reinterpret_cast<const uint8_t*>(real.data()), real.size()), "life_full", &error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->width, 64);
    EXPECT_EQ(p->height, 64);
    // Rows run top first: the top-left corner is clear, the middle is the ball.
    EXPECT_EQ(p->pixels()[3], 0);
    // Row 32, column 32 of a 64-wide picture is pixel 2080; times 4 plus 3 gives byte 8323, its
    // alpha.
    EXPECT_EQ(p->pixels()[(32 * 64 + 32) * 4 + 3], 255);
}

TEST(PictureReader, AFileThatCannotBeOpenedLoadsAsNothingWithAnError) {
    engine::Log::ClearCapture();
    EXPECT_FALSE(engine::PictureReader::Load("/nonexistent/picture.png"));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "/nonexistent/picture.png"));
}

}  // namespace
