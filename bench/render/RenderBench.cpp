// The renderer's cost to the machine, measured as the process's CPU time per frame (the
// rasterizer's threads included) in a 1280 × 720 window on Mesa under Xvfb, frames presented and
// not capped:
// - "Level1" against an empty scene (a camera and the sky);
// - "Level25" and the "Build Scene" with 200 elements each against a floor frame (a clear, one
//   textured quad over the window and a depth pass over a map of the size the game's shadow map
//   has) in the same window, in alternated rounds, the median of the rounds' ratios counting;
// - the draw calls of "Level25" (both passes) against two per distinct (mesh, picture) pair.
// With arguments it does one thing only:
//   bench_render --build-scene-frames N      the Build Scene's CPU per frame over N frames (for a
//                                            profiler's eyes)
//   bench_render --build-scene-shot FILE W H a W × H picture of the Build Scene with 200 elements
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FloorFrame.h"
#include "XvfbDisplay.h"
#include "app/LevelRequest.h"
#include "app/window/WindowApp.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "support/EditorElements.h"
#include "support/Instructions.h"
#include "support/Median.h"
#include "support/ProcessUsage.h"

namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kWarmFrames = 30;
constexpr int kFrames = 300;
constexpr int kRounds = 7;
constexpr int kRoundFrames = 40;

using Window = std::unique_ptr<game::window::WindowApp>;

void Frame(game::window::WindowApp& w) {
    w.Step(kFrameTime);
    w.Present();
}

// Opens the window on `scenes` (the game's when empty), brings the scene up with `start`, waits
// for `ready`, then warms up. Null when it does not come up.
Window Open(const std::function<void(engine::App&)>& scenes,
            const std::function<void(engine::App&)>& start,
            const std::function<bool(engine::App&)>& ready, int width = 1280, int height = 720) {
    game::window::WindowApp::Config config;
    config.width = width;
    config.height = height;
    config.vsync = false;
    config.openAudio = false;
    config.seed = 1u;
    config.dataDir = "/tmp/topple-bench-render-" + std::to_string(::getpid());
    config.registerScenes = scenes;
    std::string error;
    Window w = game::window::WindowApp::Open(config, error);
    if (!w) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return nullptr;
    }
    start(w->app());
    for (int i = 0; i < 1200 && !ready(w->app()); ++i) Frame(*w);
    if (!ready(w->app())) {
        std::fprintf(stderr, "bench_render: the scene never came up\n");
        return nullptr;
    }
    for (int i = 0; i < kWarmFrames; ++i) Frame(*w);
    return w;
}

// The process's CPU seconds per frame over `frames` runs of `frame`, the rasterizer's queue
// drained at both ends.
double CpuPerFrame(int frames, const std::function<void()>& frame) {
    glFinish();
    double begin = bench::support::ProcessCpuSeconds();
    for (int i = 0; i < frames; ++i) frame();
    glFinish();
    return (bench::support::ProcessCpuSeconds() - begin) / frames;
}

Window OpenLevel(int level) {
    const std::string name = "Level" + std::to_string(level);
    return Open(
        {},
        [level](engine::App& a) {
            a.AddSystem<game::app::LevelRequest>(level);
            a.LoadScene(0);
        },
        [name](engine::App& a) { return a.activeScene().name() == name; });
}

Window OpenEditorWith(int elements, int width = 1280, int height = 720) {
    Window w = Open(
        {}, [](engine::App& a) { a.LoadScene(0); },
        [](engine::App& a) { return a.activeScene().name() == "Menu"; }, width, height);
    if (!w) return nullptr;
    w->app().LoadScene("Build Scene");
    for (int i = 0; i < 3; ++i) Frame(*w);
    if (w->app().activeScene().name() != "Build Scene") {
        std::fprintf(stderr, "bench_render: in %s, not in the editor\n",
                     w->app().activeScene().name().c_str());
        return nullptr;
    }
    bench::support::PlaceEditorElements(w->app(), elements, [&] { Frame(*w); });
    for (int i = 0; i < kWarmFrames; ++i) Frame(*w);
    return w;
}

// The game's frames against floor frames of the same window, round by round, the order turned
// about every round. Prints the figures and the ratio line; false when it could not be made.
bool CompareWithFloor(game::window::WindowApp& w, const char* what, const char* label) {
    bench::render::FloorFrame floor;
    std::string error;
    const int shadowMapSize = std::max(w.stats().shadowMapSize, 1);
    if (!floor.Init(shadowMapSize, error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return false;
    }
    const int width = w.app().screen().width, height = w.app().screen().height;
    auto game = [&] { Frame(w); };
    auto bare = [&] {
        floor.Draw(width, height);
        w.Present();
    };
    std::vector<double> ratios, games, floors;
    for (int round = 0; round < kRounds; ++round) {
        double g = 0.0, f = 0.0;
        if (round % 2 == 0) {
            g = CpuPerFrame(kRoundFrames, game);
            f = CpuPerFrame(kRoundFrames, bare);
        } else {
            f = CpuPerFrame(kRoundFrames, bare);
            g = CpuPerFrame(kRoundFrames, game);
        }
        games.push_back(g);
        floors.push_back(f);
        ratios.push_back(g / f);
    }
    using bench::support::Median;
    std::printf("%s: %.3f ms cpu per frame against the floor's %.3f ms (%dx%d, shadow map %d)\n",
                what, Median(games) * 1e3, Median(floors) * 1e3, width, height, shadowMapSize);
    std::printf("ratio: render %s %.2f (target 3.0)\n", label, Median(ratios));
    return true;
}

// The single jobs the arguments ask for; the exit code.
int RunArguments(int argc, char** argv) {
    const std::string what = argv[1];
    if (what == "--build-scene-frames" && argc == 3) {
        Window editor = OpenEditorWith(200);
        if (!editor) return 1;
        const int frames = std::max(std::atoi(argv[2]), 1);
        namespace instructions = bench::support::instructions;
        instructions::Begin();
        const double cpu = CpuPerFrame(frames, [&] { Frame(*editor); });
        const uint64_t counted = instructions::End("build-scene-frames");
        std::printf("Build Scene, 200 elements: %.3f ms cpu per frame over %d frames\n", cpu * 1e3,
                    frames);
        if (instructions::Counting())
            std::printf("Build Scene, 200 elements: %.1f M instructions per frame\n",
                        double(counted) / frames * 1e-6);
        return 0;
    }
    if (what == "--build-scene-shot" && argc == 5) {
        Window editor = OpenEditorWith(200, std::atoi(argv[3]), std::atoi(argv[4]));
        if (!editor) return 1;
        editor->Step(kFrameTime);  // the back buffer holds this frame until it is presented
        std::string error;
        if (!editor->SaveScreenshot(argv[2], error)) {
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr,
                 "usage: bench_render [--build-scene-frames N | --build-scene-shot FILE W H]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    tests::window::XvfbDisplay display;
    if (!display.ok()) {
        std::fprintf(stderr, "bench_render: %s\n", display.error().c_str());
        return 1;
    }
    if (argc > 1) return RunArguments(argc, argv);
    Window empty = Open(
        [](engine::App& a) {
            a.AddScene("Empty", [](engine::Scene& s) {
                s.CreateEntity("Main Camera").AddComponent<engine::Camera>();
            });
        },
        [](engine::App& a) { a.LoadScene(0); },
        [](engine::App& a) { return a.activeScene().name() == "Empty"; });
    if (!empty) return 1;
    const double emptyCpu = CpuPerFrame(kFrames, [&] { Frame(*empty); });
    const int emptyDrawCalls = empty->stats().drawCalls;
    empty.reset();
    Window level1 = OpenLevel(1);
    if (!level1) return 1;
    const double level1Cpu = CpuPerFrame(kFrames, [&] { Frame(*level1); });
    const int level1DrawCalls = level1->stats().drawCalls;
    level1.reset();
    std::printf("empty scene: %.3f ms cpu per frame, %d draw calls\n", emptyCpu * 1e3,
                emptyDrawCalls);
    std::printf("Level1:      %.3f ms cpu per frame, %d draw calls\n", level1Cpu * 1e3,
                level1DrawCalls);
    std::printf("report: render level1-vs-empty %.2f\n", level1Cpu / emptyCpu);
    std::printf("report: render level1-draw-calls %d\n", level1DrawCalls);

    Window level25 = OpenLevel(25);
    if (!level25 || !CompareWithFloor(*level25, "Level25", "level25-cpu-vs-floor")) return 1;
    // Level 25's frame against one draw call per look it shows, and one more per look in the
    // shadow pass.
    const engine::gl::RenderStats s25 = level25->stats();
    level25.reset();
    std::printf("Level25:     %d scene and %d shadow draw calls for %d looks\n", s25.sceneDrawCalls,
                s25.shadowDrawCalls, s25.looks);
    std::printf(
        "ratio: render level25-draw-calls-vs-looks %.2f (target 1.2)\n",
        double(s25.sceneDrawCalls + s25.shadowDrawCalls) / double(2 * std::max(s25.looks, 1)));

    Window editor = OpenEditorWith(200);
    if (!editor || !CompareWithFloor(*editor, "Build Scene, 200 elements", "build200-cpu-vs-floor"))
        return 1;
    return 0;
}
