// The browser's front end: the same window app as the desktop's, its frames driven by the
// browser's animation frames (emscripten_set_main_loop with no rate), never blocking. The page's
// loader (web/topple.js) has mounted the data folder from the browser's storage, set the
// environment and turned the page's address into the command line before this runs.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/LevelRequest.h"
#include "app/Options.h"
#include "app/window/WindowApp.h"
#include "engine/core/Log.h"
#include "engine/core/StoredChange.h"
#include "engine/drive/DriveParser.h"
#include "engine/drive/DriveRunner.h"
#include "engine/drive/DriveSnapshot.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/TextField.h"
#include "format/AtomicFile.h"

namespace {

constexpr const char* kDataFolder = "/data";

struct WebRun {
    std::unique_ptr<game::window::WindowApp> window;
    double lastSeconds = 0.0;
    int frames = 0;
    bool textFieldFocused = false;  // as the page last heard
    std::string dump;               // the last dump handed to the page, alive until the next
};

WebRun* run = nullptr;

// The canvas's backing store follows its box in device pixels (the page's loader sizes it; the
// window reads it back as its drawable).
void SizeCanvas() {
    EM_ASM({
        if (Module.toppleSizeCanvas) Module.toppleSizeCanvas();
    });
}

// The page's text input (web/text-input.js) follows the game's text field: while one has the
// focus every frame hands the page its text, and the page hears once that none has.
void FollowTextField() {
    const engine::TextField* field = engine::TextField::Focused();
    if (!field && !run->textFieldFocused) return;
    run->textFieldFocused = field != nullptr;
    EM_ASM(
        {
            if (Module.toppleTextField) Module.toppleTextField($0 ? UTF8ToString($1) : null);
        },
        field != nullptr, field ? field->text().c_str() : "");
}

void Frame() {
    double now = emscripten_get_now() / 1000.0;
    // A hidden tab gets no frames; coming back must not fire a burst of physics steps.
    double dt = run->frames == 0 ? 1.0 / 60.0 : std::clamp(now - run->lastSeconds, 0.0005, 0.1);
    run->lastSeconds = now;
    SizeCanvas();
    run->window->Step(dt);
    run->window->Present();
    FollowTextField();
    if (++run->frames == 1)
        EM_ASM({
            if (Module.toppleFirstFrame) Module.toppleFirstFrame();
        });
}

}  // namespace

// What the drive scripts' dump step prints: the running scene as JSON, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* topple_dump() {
    if (!run) return "{}";
    run->dump = engine::drive::Snapshot(run->window->app())
                    .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return run->dump.c_str();
}

// Plays a drive script (its text) on the running game, as `topple --headless --drive` would:
// {"passed", "steps", "message", "dumps": [...]}. It runs to its end inside this call, so the page
// draws nothing meanwhile and a wait-log for a network answer cannot be met (the browser delivers
// answers between calls only).
extern "C" EMSCRIPTEN_KEEPALIVE const char* topple_drive(const char* text) {
    nlohmann::json out = {
        {"passed", false}, {"steps", 0}, {"message", ""}, {"dumps", nlohmann::json::array()}};
    if (!run) {
        out["message"] = "the game has not started";
    } else {
        std::vector<std::string> errors;
        std::optional<engine::DriveScript> script = engine::ParseDriveScript(text, "page", errors);
        if (!script) {
            std::string all;
            for (const std::string& e : errors) all += (all.empty() ? "" : "; ") + e;
            out["message"] = all;
        } else {
            std::ostringstream dumps;
            engine::DriveResult result =
                engine::DriveRunner(run->window->app(), dumps).Run(*script);
            out["passed"] = result.passed;
            out["steps"] = result.stepsRun;
            out["message"] = result.message;
            std::istringstream lines(dumps.str());
            for (std::string line; std::getline(lines, line);)
                if (!line.empty())
                    out["dumps"].push_back(nlohmann::json::parse(line, nullptr, false));
        }
    }
    run->dump = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return run->dump.c_str();
}

// Where the main camera shows a world point, "[x, y]" in device pixels from the bottom left
// ("null" without a camera): the tests' fingers reach 3D places through it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* topple_screen_point(float x, float y, float z) {
    engine::Camera* camera = engine::Camera::main();
    if (!run || !camera) return "null";
    const engine::Vec3 s = camera->WorldToScreenPoint(engine::Vec3(x, y, z));
    run->dump = nlohmann::json::array({s.x, s.y}).dump();
    return run->dump.c_str();
}

// What the player typed into the page's text input, played as a hardware keyboard's keys would
// be: `erase` presses of Backspace, then the text, then Return when `enter` is set.
extern "C" EMSCRIPTEN_KEEPALIVE void topple_type(int erase, const char* text, int enter) {
    if (!run) return;
    auto* input = run->window->app().GetSystem<engine::Input>();
    if (!input) return;
    engine::ScriptedInput keys(*input);
    auto press = [&keys](engine::Key key) {
        keys.KeyDown(key);
        keys.KeyUp(key);
    };
    for (int i = 0; i < erase; ++i) press(engine::Key::Backspace);
    keys.Type(text);
    if (enter) press(engine::Key::Return);
}

// The loader's report that the browser's storage refused the data folder (or a copy back).
extern "C" EMSCRIPTEN_KEEPALIVE void topple_storage_warning(const char* what) {
    engine::Log::Warning(std::string("Browser storage: ") + what +
                         "; the game plays on, keeping what it stores in memory");
}

extern "C" void topple_link_sdl_helpers();  // web/library.js

int main(int argc, char** argv) {
    topple_link_sdl_helpers();
    // The data folder lives in memory: every whole-file write is copied to the browser's storage.
    format::AtomicFile::SetCommitted(&engine::AnnounceStoredChange);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = game::app::ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "[error] The page's options: %s\n", error.c_str());
        options = game::app::Options{};
    }
    game::window::WindowApp::Config config;
    // The window's size in CSS pixels; SDL follows the window's resizes and turns, and each frame
    // the page makes the canvas's backing store its box in device pixels.
    config.width = std::max(1, EM_ASM_INT({ return window.innerWidth; }));
    config.height = std::max(1, EM_ASM_INT({ return window.innerHeight; }));
    config.dataDir = kDataFolder;
    config.seed = options->seed;
    config.canQuit = false;
    auto w = game::window::WindowApp::Open(config, error);
    if (!w) {
        std::fprintf(stderr, "[error] Topple cannot start: %s\n", error.c_str());
        EM_ASM(
            {
                if (Module.toppleFailed) Module.toppleFailed(UTF8ToString($0));
            },
            error.c_str());
        return 1;
    }
    engine::App& application = w->app();
    SizeCanvas();
    const game::window::Window::Size size = w->window().size();
    engine::Log::Info("Canvas " + std::to_string(size.pixelWidth) + " x " +
                      std::to_string(size.pixelHeight) + " on " + w->window().glRenderer() + ", " +
                      w->window().glVersion());
    if (!game::app::AddStartRequest(application, *options, error))
        engine::Log::Error("The page's options: " + error);
    application.LoadScene(0);
    run = new WebRun();
    run->window = std::move(w);
    // The browser paces the frames by the display; this never returns.
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
