/*
 * Runs the windowed game from its options to an exit code. It opens the WindowApp, adds the start
 * request, loads scene 0, then repeats step, present and pace until the app stops running or the
 * frame limit is reached. A screenshot run takes the same path with vertical sync and the frame
 * cap off and a fixed time step, and leaves its last frame unpresented so that it can be read
 * back. The code is 1 when the window cannot open or the picture cannot be written, and 2 when the
 * start request is refused.
 */
#include "app/window/WindowMain.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/FrameStats.h"
#include "app/LevelRequest.h"
#include "app/window/FramePacer.h"
#include "app/window/WindowApp.h"
#include "engine/core/Log.h"

namespace game::app {

namespace {

constexpr const char* kFrameCapSetting = "MaxFramesPerSecond";

// A --stats line with the last frame's draw calls.
void PrintStats(const std::string& line, const engine::gl::RenderStats& s) {
    std::printf("%s, draw calls %d (scene %d, shadow %d, sky %d, ui %d)\n", line.c_str(),
                s.drawCalls, s.sceneDrawCalls, s.shadowDrawCalls, s.skyDrawCalls, s.uiDrawCalls);
    // Sends each line out at once, also when stdout is a pipe or a file and would be buffered in
    // blocks.
    std::fflush(stdout);
}

// The frame cap: --fps, else the stored setting, else the default.
int FrameCap(const Options& options, engine::App& app) {
    // Taken as given; the range check below covers only the stored setting.
    if (options.fps) return *options.fps;
    engine::Settings& s = app.settings();
    if (s.HasKey(kFrameCapSetting)) {
        int stored = s.GetInt(kFrameCapSetting);
        // 0 is a valid choice and means no cap. A stored -5 or 2000 is reported and gives way to
        // the default.
        if (stored >= 0 && stored <= 1000) return stored;
        engine::Log::Warning(std::string("The setting ") + kFrameCapSetting + " holds " +
                             std::to_string(stored) + ", not 0 to 1000 frames a second; using " +
                             std::to_string(game::window::FramePacer::kDefaultCap));
    }
    return game::window::FramePacer::kDefaultCap;
}

}  // namespace

int RunWindowed(const Options& options) {
    bool screenshot = !options.screenshotFile.empty();
    game::window::WindowApp::Config config;
    config.width = options.windowWidth;
    config.height = options.windowHeight;
    config.dataDir = options.dataDir;
    config.seed = options.seed;
    config.vsync = !screenshot;
    std::string error;
    auto w = game::window::WindowApp::Open(config, error);
    if (!w) {
        std::fprintf(stderr,
                     "topple: %s.\ntopple: run `topple --headless` to play without a window.\n",
                     error.c_str());
        return 1;
    }
    engine::App& application = w->app();
    engine::Log::Info("Window " + std::to_string(application.screen().width) + " x " +
                      std::to_string(application.screen().height) + " on " +
                      w->window().glRenderer() + ", OpenGL " + w->window().glVersion());
    // This `error` lives only in the if statement and hides the outer one. The request goes in
    // before scene 0 is loaded.
    if (std::string error; !AddStartRequest(application, options, error)) {
        std::fprintf(stderr, "topple: %s\n", error.c_str());
        return 2;
    }
    application.LoadScene(0);
    // Screenshots step a fixed time as fast as they can; a player's frames are paced.
    game::window::FramePacer pacer(screenshot ? 0 : FrameCap(options, application));
    engine::Log::Info(
        std::string("Frames: vertical sync ") + (w->window().vsync() ? "on" : "not offered") +
        (pacer.cap() > 0 ? ", at most " + std::to_string(pacer.cap()) + " a second" : ", no cap"));

    // --frames wins, also for a screenshot; otherwise a screenshot takes 60 frames, one second of
    // game time at 1/60 s each, and -1 means no limit.
    const int limit = options.frames ? *options.frames : screenshot ? 60 : -1;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    FrameStats stats;
    int frame = 0;
    while (w->running() && (limit < 0 || frame < limit)) {
        auto now = Clock::now();
        // Spans from the start of the previous frame to the start of this one, so the swap and the
        // pacer's wait are included. After the clamp a 2 s stall advances the game by only 0.1 s,
        // and the rest is dropped rather than caught up later. The first frame has no predecessor
        // to measure from, hence its fixed 1/60 s.
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // A stall (a dragged window, a debugger) must not fire a burst of physics steps.
        dt = frame == 0 || screenshot ? 1.0 / 60.0 : std::clamp(dt, 0.0005, 0.1);
        // Times Step alone, so waiting for the display or the cap does not count as work in the
        // statistics.
        auto begin = Clock::now();
        w->Step(dt);
        stats.Count(std::chrono::duration<double>(Clock::now() - begin).count());
        ++frame;
        if (screenshot && frame == limit) break;  // keep the back buffer for the picture
        w->Present();
        pacer.FrameDone();
        if (options.stats)
            if (std::optional<std::string> line = stats.TakeSecond()) PrintStats(*line, w->stats());
    }
    int code = 0;
    if (screenshot) {
        if (w->SaveScreenshot(options.screenshotFile, error)) {
            engine::Log::Info("Screenshot " + options.screenshotFile + " after " +
                              std::to_string(frame) + " frames");
        } else {
            // A failed write only sets the code; the closing statistics below are still printed.
            std::fprintf(stderr, "topple: cannot write the screenshot %s: %s\n",
                         options.screenshotFile.c_str(), error.c_str());
            code = 1;
        }
    }
    // The text sums up the run, but the draw calls beside it are those of the last frame drawn.
    if (options.stats) PrintStats(stats.Run(), w->stats());
    return code;
}

}  // namespace game::app
