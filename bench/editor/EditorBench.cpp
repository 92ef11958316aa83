// One headless frame of "Build Scene" (the whole engine: input and widgets, physics, GUI pass)
// with 200 placed elements and one floating under a finger held on the grid, against a frame of
// the empty editor with the finger at the same spot. Only the floating element follows the
// pointer (a placed one's follower switches itself off); the ray through the pointer is the
// same for all of them, and with the finger held still and nothing moving it is answered from
// the physics world's last cast, so these frames show no ray test: one that moves the finger
// pays for a cast and the floating element's move, which the frames with the finger moved to
// and fro between two cells show (reported, no target).
// The same two frames are then counted in instructions under callgrind, which a busy machine
// cannot sway (unless `--no-instructions`; `--instructions` is that counting run itself).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/setup/PlatformSetup.h"
#include "game/editor/cellBG.h"
#include "game/scenes/BuildList.h"
#include "support/Arguments.h"
#include "support/EditorElements.h"
#include "support/Instructions.h"
#include "support/Ratio.h"

namespace {

struct Editor {
    std::filesystem::path dir;
    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::ScriptedInput> finger;

    explicit Editor(int elements) {
        engine::Log::SetEcho(false);
        dir = std::filesystem::temp_directory_path() /
              ("topple-bench-editor-" + std::to_string(elements));
        std::filesystem::remove_all(dir);
        app = std::make_unique<engine::App>(
            engine::AppConfig{.dataDir = dir.string(), .seed = 1, .frameTime = 1.0 / 60.0});
        engine::AddPlatform(*app);
        game::RegisterScenes(*app);
        finger = std::make_unique<engine::ScriptedInput>(*app->GetSystem<engine::Input>());
        // As a run goes: the start scene, the menu, then the editor.
        app->LoadScene(0);
        app->RunUntil([&] { return app->activeScene().name() == "Menu"; }, 600);
        app->LoadScene("Build Scene");
        app->RunFrames(3);
        if (app->activeScene().name() != "Build Scene")
            std::fprintf(stderr, "bench: in %s, not in the editor\n",
                         app->activeScene().name().c_str());
        bench::support::PlaceEditorElements(*app, elements, [&] { app->StepFrame(); });
        spots[0] = OnScreen(7, 9);
        spots[1] = OnScreen(8, 9);
        finger->Press(spots[0]);  // held: the floating element follows it
        app->RunFrames(10);
    }
    // The finger's spot on the grid, and the one next to it it is moved to and fro between.
    engine::Vec2 spots[2];
    static engine::Vec2 OnScreen(int a, int i) {
        if (!engine::Camera::main()) return {0.0f, 0.0f};
        const engine::Vec3 s =
            engine::Camera::main()->WorldToScreenPoint(game::cellBG::CellPosition(a, i));
        return {s.x, s.y};
    }
    // A frame with the finger moved to the other spot: a cast anew and, with elements, a move.
    void StepMoving(uint64_t frame) {
        finger->MoveTo(spots[frame % 2]);
        app->StepFrame();
    }
    ~Editor() {
        finger.reset();
        app.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_EmptyEditorFrame(benchmark::State& state) {
    Editor editor(0);
    for (auto _ : state) editor.app->StepFrame();
}
BENCHMARK(BM_EmptyEditorFrame)->Unit(benchmark::kMicrosecond);

void BM_EditorFrameWith200Elements(benchmark::State& state) {
    Editor editor(200);
    for (auto _ : state) editor.app->StepFrame();
    state.counters["elements"] = double(editor.app->FindAllWithTag("placed").size());
}
BENCHMARK(BM_EditorFrameWith200Elements)->Unit(benchmark::kMicrosecond);

void BM_EmptyEditorFrameFingerMoving(benchmark::State& state) {
    Editor editor(0);
    uint64_t frame = 0;
    for (auto _ : state) editor.StepMoving(++frame);
}
BENCHMARK(BM_EmptyEditorFrameFingerMoving)->Unit(benchmark::kMicrosecond);

void BM_EditorFrameWith200ElementsFingerMoving(benchmark::State& state) {
    Editor editor(200);
    uint64_t frame = 0;
    for (auto _ : state) editor.StepMoving(++frame);
}
BENCHMARK(BM_EditorFrameWith200ElementsFingerMoving)->Unit(benchmark::kMicrosecond);

namespace instructions = bench::support::instructions;

// Under callgrind: the instructions of `frames` frames of the editor with `elements` elements,
// the finger held still or moved to and fro.
uint64_t CountFrames(int elements, bool moving, int frames) {
    Editor editor(elements);
    instructions::Begin();
    for (int i = 0; i < frames; ++i) moving ? editor.StepMoving(i) : editor.app->StepFrame();
    return instructions::End("editor-" + std::to_string(elements) + (moving ? "-moving" : ""));
}

int CountInstructions() {
    const int frames = 600;
    int status = 0;
    for (bool moving : {false, true}) {
        const uint64_t empty = CountFrames(0, moving, frames),
                       full = CountFrames(200, moving, frames);
        const char* finger = moving ? "moving" : "held";
        if (empty == 0 || full == 0) {
            std::printf("bench: editor frames (finger %s) could not be counted\n", finger);
            status = 1;
            continue;
        }
        std::printf("editor frame, finger %s: 200 elements %.1f k instructions, empty %.1f k\n",
                    finger, double(full) / frames * 1e-3, double(empty) / frames * 1e-3);
        if (moving)
            std::printf(
                "report: editor 200-elements-moving-finger-frame-vs-empty-instructions "
                "%.3f\n",
                double(full) / double(empty));
        else
            std::printf(
                "ratio: editor 200-elements-frame-vs-empty-instructions %.3f (target 1.5)\n",
                double(full) / double(empty));
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::support::Arguments args(argc, argv);
    if (args.Has("--instructions")) {
        if (!instructions::Counting()) {
            std::printf("bench: --instructions counts only under callgrind\n");
            return 1;
        }
        return CountInstructions();
    }
    int status = bench::support::RunAndCompare(
        argc, argv,
        {{"editor 200-elements-frame-vs-empty", "BM_EditorFrameWith200Elements",
          "BM_EmptyEditorFrame", 1.5},
         {"editor 200-elements-moving-finger-frame-vs-empty",
          "BM_EditorFrameWith200ElementsFingerMoving", "BM_EmptyEditorFrameFingerMoving", 0.0}},
        bench::support::kManyShortRounds);
    if (!args.Has("--no-instructions") &&
        !instructions::RunUnderCallgrind(std::filesystem::canonical("/proc/self/exe").string(),
                                         {"--instructions"}))
        status = 1;
    return status;
}
