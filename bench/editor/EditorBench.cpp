// One headless frame of "Build Scene" (the whole engine: input and widgets, physics, GUI pass)
// with 200 placed elements and one floating under a finger held on the grid, against a frame of
// the empty editor with the finger at the same spot. Every element follows the pointer each
// frame; the ray through the pointer is the same for all of them, so it is cast once a frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/setup/PlatformSetup.h"
#include "game/editor/cellBG.h"
#include "game/scenes/BuildList.h"
#include "support/EditorElements.h"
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
        engine::Vec3 s =
            engine::Camera::main()->WorldToScreenPoint(game::cellBG::CellPosition(7, 9));
        finger->Press({s.x, s.y});  // held: the floating element follows it
        app->RunFrames(10);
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

}  // namespace

int main(int argc, char** argv) {
    return bench::support::RunAndCompare(
        argc, argv,
        {{"editor 200-elements-frame-vs-empty", "BM_EditorFrameWith200Elements",
          "BM_EmptyEditorFrame", 1.5}});
}
