// CPU time per frame of the game's "Level1" against an empty scene (a camera and the sky), both
// drawn in the same 1280 × 720 window on Mesa under Xvfb, with the frames presented; and the draw
// calls of "Level25" (both passes) against two per distinct (mesh, picture) pair it shows. The CPU
// time is the process's (the rasterizer's threads included), so it counts what the frame costs the
// machine, not only the main thread.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "XvfbDisplay.h"
#include "app/LevelRequest.h"
#include "app/window/WindowApp.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace {

constexpr int kWarmFrames = 30;
constexpr int kFrames = 300;

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Measure {
    double cpuPerFrame = 0.0;
    int drawCalls = 0;
    engine::gl::RenderStats stats;
};

// Opens the window, waits for `ready`, then times kFrames frames of 1/60 s.
bool Run(const std::function<void(engine::App&)>& scenes,
         const std::function<void(engine::App&)>& start,
         const std::function<bool(engine::App&)>& ready, Measure& out) {
    game::window::WindowApp::Config config;
    config.vsync = false;
    config.openAudio = false;
    config.seed = 1u;
    config.dataDir = "/tmp/topple-bench-render-" + std::to_string(::getpid());
    config.registerScenes = scenes;
    std::string error;
    auto w = game::window::WindowApp::Open(config, error);
    if (!w) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return false;
    }
    start(w->app());
    for (int i = 0; i < 1200 && !ready(w->app()); ++i) {
        w->Step(1.0 / 60.0);
        w->Present();
    }
    if (!ready(w->app())) {
        std::fprintf(stderr, "bench_render: the scene never came up\n");
        return false;
    }
    for (int i = 0; i < kWarmFrames; ++i) {
        w->Step(1.0 / 60.0);
        w->Present();
    }
    double begin = ProcessSeconds();
    for (int i = 0; i < kFrames; ++i) {
        w->Step(1.0 / 60.0);
        w->Present();
    }
    out.cpuPerFrame = (ProcessSeconds() - begin) / kFrames;
    out.drawCalls = w->stats().drawCalls;
    out.stats = w->stats();
    return true;
}

}  // namespace

int main() {
    tests::window::XvfbDisplay display;
    if (!display.ok()) {
        std::fprintf(stderr, "bench_render: %s\n", display.error().c_str());
        return 1;
    }
    Measure empty, level;
    bool ok = Run(
        [](engine::App& a) {
            a.AddScene("Empty", [](engine::Scene& s) {
                s.CreateEntity("Main Camera").AddComponent<engine::Camera>();
            });
        },
        [](engine::App& a) { a.LoadScene(0); },
        [](engine::App& a) { return a.activeScene().name() == "Empty"; }, empty);
    ok = ok && Run(
                   {},
                   [](engine::App& a) {
                       a.AddSystem<game::app::LevelRequest>(1);
                       a.LoadScene(0);
                   },
                   [](engine::App& a) { return a.activeScene().name() == "Level1"; }, level);
    // Level 25's frame against one draw call per look it shows, and one more per look in the
    // shadow pass.
    Measure level25;
    ok = ok && Run(
                   {},
                   [](engine::App& a) {
                       a.AddSystem<game::app::LevelRequest>(25);
                       a.LoadScene(0);
                   },
                   [](engine::App& a) { return a.activeScene().name() == "Level25"; }, level25);
    if (!ok) return 1;
    std::printf("empty scene: %.3f ms cpu per frame, %d draw calls\n", empty.cpuPerFrame * 1e3,
                empty.drawCalls);
    std::printf("Level1:      %.3f ms cpu per frame, %d draw calls\n", level.cpuPerFrame * 1e3,
                level.drawCalls);
    std::printf("report: render level1-vs-empty %.2f\n", level.cpuPerFrame / empty.cpuPerFrame);
    std::printf("report: render level1-draw-calls %d\n", level.drawCalls);
    const engine::gl::RenderStats& s25 = level25.stats;
    std::printf("Level25:     %d scene and %d shadow draw calls for %d looks\n", s25.sceneDrawCalls,
                s25.shadowDrawCalls, s25.looks);
    std::printf(
        "ratio: render level25-draw-calls-vs-looks %.2f (target 1.2)\n",
        double(s25.sceneDrawCalls + s25.shadowDrawCalls) / double(2 * std::max(s25.looks, 1)));
    return 0;
}
