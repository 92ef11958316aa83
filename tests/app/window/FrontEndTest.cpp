// The `topple` executable's window options, run as a player would run them.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "XvfbDisplay.h"
#include "engine/core/ChildProcess.h"
#include "support/TempDir.h"

namespace tests::window {
namespace {

struct RunResult {
    int code = -1;
    std::string output;  // stdout and stderr
};

// For runs that open a window: in a sanitizer build the GL driver's allocations would fail the
// child's leak check (see LeakCheckOff.cpp); its other checks stay on.
using Environment = std::vector<std::pair<std::string, std::string>>;
Environment WindowEnv(const XvfbDisplay& display) {
    return {{"ASAN_OPTIONS", "detect_leaks=0"}, {"DISPLAY", display.name()}};
}

// `launcher` comes before the executable (a program such as env that starts it).
RunResult RunTopple(const Environment& env, const std::vector<std::string>& args,
                    std::vector<std::string> launcher = {}) {
    launcher.push_back(TOPPLE_EXECUTABLE);
    launcher.insert(launcher.end(), args.begin(), args.end());
    engine::ChildProcess::Options options;
    options.out = engine::ChildProcess::Output::Capture();
    options.errToOut = true;
    options.environment = env;
    engine::ChildProcess child = engine::ChildProcess::Start(launcher, options);
    RunResult r;
    if (!child.started()) {
        r.output = child.error();
        return r;
    }
    r.code = child.Wait();
    r.output = child.out();
    return r;
}

TEST(ToppleWindow, WithoutADisplayItSaysToRunHeadless) {
    tests::support::TempDir data;
    RunResult r =
        RunTopple({}, {"--data-dir", data.str(), "--frames", "5"},
                  {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER"});
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Assertion"), std::string::npos) << r.output;
}

TEST(ToppleWindow, BadWindowSizesAreRefused) {
    for (const char* size : {"800", "x600", "10x10", "800x600x2", "widexhigh"}) {
        RunResult r = RunTopple({}, {"--window", size});
        EXPECT_EQ(r.code, 2) << size << ": " << r.output;
        EXPECT_NE(r.output.find("--window"), std::string::npos) << r.output;
    }
}

TEST(ToppleWindow, ScreenshotWritesThePictureOfTheWindowAtItsSize) {
    XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    tests::support::TempDir data;
    std::string file = (data.path() / "shot.png").string();
    RunResult r = RunTopple(WindowEnv(display), {"--window", "800x450", "--frames", "20", "--stats",
                                                 "--screenshot", file, "--data-dir", data.str()});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("stats: run: 20 frames"), std::string::npos) << r.output;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "no PNG at " << file;
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 450);
    // Something was drawn: the picture is not one flat colour.
    int distinct = 0;
    for (int i = 3; i < w * h * 3; i += 3 * 97)
        if (pixels[i] != pixels[0] || pixels[i + 1] != pixels[1] || pixels[i + 2] != pixels[2])
            ++distinct;
    stbi_image_free(pixels);
    EXPECT_GT(distinct, 100);
}

// Frames come at most at the cap: 60 a second unless told (an unpaced window would draw the
// menu at hundreds a second here), and a lower cap holds them to it.
TEST(ToppleWindow, FramesAreCappedWithoutVerticalSync) {
    XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    tests::support::TempDir data;
    struct Case {
        std::vector<std::string> fps;
        const char* says;
        double high;  // frames a second in the last full second stay under this
    } cases[] = {{{}, "at most 60 a second", 66.0}, {{"--fps", "20"}, "at most 20", 21.5}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--frames", "150", "--stats", "--data-dir", data.str()};
        args.insert(args.end(), c.fps.begin(), c.fps.end());
        RunResult r = RunTopple(WindowEnv(display), args);
        ASSERT_EQ(r.code, 0) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        size_t at = r.output.rfind("stats: last second: ");
        ASSERT_NE(at, std::string::npos) << r.output;
        size_t fps = r.output.find(" frames, ", at);
        ASSERT_NE(fps, std::string::npos) << r.output;
        double rate = std::strtod(r.output.c_str() + fps + 9, nullptr);
        // Only the cap is checked: a loaded machine may draw fewer frames than it allows.
        EXPECT_GT(rate, 0.0) << r.output;
        EXPECT_LT(rate, c.high) << r.output;
    }
}

TEST(ToppleWindow, BadFrameCapsAreRefused) {
    for (const char* fps : {"-1", "fast", "1001", "60.5"}) {
        RunResult r = RunTopple({}, {"--fps", fps});
        EXPECT_EQ(r.code, 2) << fps << ": " << r.output;
        EXPECT_NE(r.output.find("--fps takes"), std::string::npos) << r.output;
    }
}

TEST(ToppleWindow, AScreenshotThatCannotBeWrittenIsAnError) {
    XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    tests::support::TempDir data;
    RunResult r =
        RunTopple(WindowEnv(display), {"--frames", "3", "--screenshot",
                                       "/nonexistent-folder/shot.png", "--data-dir", data.str()});
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("cannot write the screenshot"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace tests::window
