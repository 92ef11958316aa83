// The `topple` executable's window options, run as a player would run them.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "XvfbDisplay.h"
#include "support/TempDir.h"

namespace testing_window {
namespace {

// The code stays -1 when the program could not be started or its exit status is not a normal one.
struct RunResult {
    int code = -1;
    std::string output;  // stdout and stderr
};

// For runs that open a window: in a sanitizer build the GL driver's allocations would fail the
// child's leak check (see LeakCheckOff.cpp); its other checks stay on.
const std::string kWindowEnv = "ASAN_OPTIONS=detect_leaks=0 ";

// The line goes through a shell, so env may hold assignments or an "env -u" command, and a value
// in args that contains spaces needs its own quotes, as "Build Scene" has below.
RunResult RunTopple(const std::string& env, const std::string& args) {
    std::string command = env + " " TOPPLE_EXECUTABLE " " + args + " 2>&1";
    RunResult r;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buffer;
    size_t n;
    // Reads to the end before pclose: a child still writing would otherwise meet a closed pipe.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0)
        r.output.append(buffer.data(), n);
    int status = ::pclose(p);
    // The status is the shell's. A shell killed by a signal gives -1, and one that outlives a
    // crashed child reports 128 plus the signal, so a crash cannot pass for the 0, 1 or 2 expected
    // below.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(ToppleWindow, WithoutADisplayItSaysToRunHeadless) {
    testing_support::TempDir data;
    // All three variables are unset because SDL could pick a working video driver from one that
    // remained.
    RunResult r = RunTopple("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                            "--data-dir " + data.str() + " --frames 5");
    // Exit code 1 stands for a run that failed, while the refused options in the other tests give
    // 2.
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Assertion"), std::string::npos) << r.output;
}

TEST(ToppleWindow, BadWindowSizesAreRefused) {
    // A missing height, a missing width, a well-formed size that is still refused, a third number,
    // and words.
    for (const char* size : {"800", "x600", "10x10", "800x600x2", "widexhigh"}) {
        RunResult r = RunTopple("", std::string("--window ") + size);
        EXPECT_EQ(r.code, 2) << size << ": " << r.output;
        EXPECT_NE(r.output.find("--window"), std::string::npos) << r.output;
    }
}

TEST(ToppleWindow, ScreenshotWritesThePictureOfTheWindowAtItsSize) {
    XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    testing_support::TempDir data;
    std::string file = (data.path() / "shot.png").string();
    RunResult r = RunTopple(
        kWindowEnv + "DISPLAY=" + display.name(),
        "--window 800x450 --frames 20 --stats --screenshot " + file + " --data-dir " + data.str());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("stats: run: 20 frames"), std::string::npos) << r.output;
    int w = 0, h = 0, channels = 0;
    // The final 3 asks for RGB whatever the file holds, so the loop below can step three bytes to
    // a pixel; channels receives the file's own count.
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "no PNG at " << file;
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 450);
    // Something was drawn: the picture is not one flat colour.
    int distinct = 0;
    // Compares every 97th pixel with the first one. For 800x450 that is 3712 samples, and because
    // 97 shares no factor with 800 they spread over all columns instead of repeating a few. The
    // result counts samples that differ, not separate colours.
    for (int i = 3; i < w * h * 3; i += 3 * 97)
        if (pixels[i] != pixels[0] || pixels[i + 1] != pixels[1] || pixels[i + 2] != pixels[2])
            ++distinct;
    stbi_image_free(pixels);
    EXPECT_GT(distinct, 100);
}

// A screen that draws in well under a millisecond runs at the cap, not as fast as it can.
TEST(ToppleWindow, FramesAreCappedAtSixtyASecondWithoutVerticalSync) {
    XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    testing_support::TempDir data;
    RunResult r =
        RunTopple(kWindowEnv + "DISPLAY=" + display.name(),
                  "--scene \"Build Scene\" --frames 150 --stats --data-dir " + data.str());
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string line = "stats: last second: ";
    // Searches from the end, so the last report is the one measured.
    size_t at = r.output.rfind(line);
    ASSERT_NE(at, std::string::npos) << r.output;
    size_t fps = r.output.find(" frames, ", at);
    ASSERT_NE(fps, std::string::npos) << r.output;
    // The 9 skips " frames, " itself, leaving strtod at the number after it; strtod stops at the
    // first character that is not part of a number.
    double rate = std::strtod(r.output.c_str() + fps + 9, nullptr);
    // The range is wide below 60 to allow for a busy machine and narrow above it, since an
    // uncapped run would go far past 66.
    EXPECT_GT(rate, 40.0) << r.output;
    EXPECT_LT(rate, 66.0) << r.output;
}

TEST(ToppleWindow, BadFrameCapsAreRefused) {
    // Negative, not a number, too large, and a fraction.
    for (const char* fps : {"-1", "fast", "1001", "60.5"}) {
        RunResult r = RunTopple("", std::string("--fps ") + fps);
        EXPECT_EQ(r.code, 2) << fps << ": " << r.output;
        EXPECT_NE(r.output.find("--fps takes"), std::string::npos) << r.output;
    }
}

TEST(ToppleWindow, AScreenshotThatCannotBeWrittenIsAnError) {
    XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    testing_support::TempDir data;
    // The folder does not exist, so the frames are drawn and only the saving fails; that alone
    // must turn the exit code from 0 to 1.
    RunResult r =
        RunTopple(kWindowEnv + "DISPLAY=" + display.name(),
                  "--frames 3 --screenshot /nonexistent-folder/shot.png --data-dir " + data.str());
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("cannot write the screenshot"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace testing_window
