#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/window/SdlInput.h"
#include "app/window/Window.h"
#include "engine/core/App.h"
#include "engine/gl/WindowRenderer.h"

namespace game::window {

// The game's app in a real window: the window and its renderer, the input and GUI systems,
// the content, the sound device, and a frame step that reads SDL's events and draws. The
// windowed main, the window tests and the render benchmark all run through it.
class WindowApp {
public:
    struct Config {
        int width = 1280, height = 720;
        std::string title = "Topple";
        std::string dataDir;
        std::optional<uint32_t> seed;
        bool vsync = true;
        bool openAudio = true;
        bool canQuit = true;  // false in the browser (see engine::AppConfig::canQuit)
        // Registers the scenes; the game's build list when empty.
        std::function<void(engine::App&)> registerScenes;
    };

    // Null, with a message for the player, when the window or its renderer cannot be made.
    static std::unique_ptr<WindowApp> Open(const Config& config, std::string& error);
    ~WindowApp();

    engine::App& app() { return *app_; }
    Window& window() { return *window_; }
    engine::gl::WindowRenderer& renderer() { return *renderer_; }
    const engine::gl::RenderStats& stats() const { return renderer_->stats(); }

    // One frame of `seconds` (game time follows it): SDL's events, the app's frame, the drawing.
    // The picture is left in the back buffer until Present().
    void Step(double seconds);
    void Present() { window_->Swap(); }
    bool running() const { return app_->running(); }
    bool SaveScreenshot(const std::string& file, std::string& error);

    // Hands an SDL event to the same path as the real ones (tests script clicks with it).
    void HandleEvent(const SDL_Event& e);

private:
    WindowApp() = default;
    void UpdateSizes();

    std::unique_ptr<Window> window_;  // outlives the app, whose renderer holds GL objects
    std::unique_ptr<engine::App> app_;
    engine::gl::WindowRenderer* renderer_ = nullptr;
    SdlInput input_;
};

}  // namespace game::window
