/*
 * Builds the app around an SDL window and drives it frame by frame. Open makes the window first,
 * then the app with its platform systems, scenes and renderer, because the renderer needs a GL
 * context to start on. Each Step turns SDL's waiting events into engine input through HandleEvent,
 * refreshes the sizes and runs one app frame.
 */
#include "app/window/WindowApp.h"

#include "app/window/PngFile.h"
#include "engine/audio/AudioSystem.h"
#include "engine/gui/GuiSystem.h"
#include "engine/input/Input.h"
#include "engine/setup/PlatformSetup.h"
#include "engine/ui/TextField.h"
#include "game/core/AppName.h"
#include "game/scenes/BuildList.h"

namespace game::window {

std::unique_ptr<WindowApp> WindowApp::Open(const Config& config, std::string& error) {
    std::unique_ptr<WindowApp> w(new WindowApp());
    w->window_ = Window::Open(config.width, config.height, config.title, config.vsync, error);
    if (!w->window_) return nullptr;
    engine::AppConfig appConfig;
    appConfig.name = game::kAppName;
    appConfig.dataDir = config.dataDir;
    appConfig.seed = config.seed;
    appConfig.canQuit = config.canQuit;
    w->app_ = std::make_unique<engine::App>(appConfig);
    engine::App& app = *w->app_;
    engine::AddPlatform(app, {.guiDrawData = true, .audioDevice = config.openAudio});
    if (config.registerScenes)
        config.registerScenes(app);
    else
        game::RegisterScenes(app);
    w->renderer_ = &app.AddSystem<engine::gl::WindowRenderer>(app);
    if (!w->renderer_->Init(error)) {
        // The right side is built before the assignment, so the renderer's own reason ends up in
        // the brackets. Returning drops `w`, whose destructor frees the app before the window.
        error = "the renderer cannot start on " + w->window_->glRenderer() + " (" + error + ")";
        return nullptr;
    }
    // Gives the screen its real size before the caller loads a scene.
    w->UpdateSizes();
    return w;
}

WindowApp::~WindowApp() {
    app_.reset();  // its systems hold GL objects of the window's context
    window_.reset();
}

void WindowApp::UpdateSizes() {
    Window::Size s = window_->size();
    input_.SetSizes(s.width, s.height, s.pixelWidth, s.pixelHeight);
    engine::Screen& screen = app_->screen();
    screen.width = std::max(s.pixelWidth, 1);
    screen.height = std::max(s.pixelHeight, 1);
    // Pixels per point scaled from 96: a 2560-pixel drawable on a 1280-point window gives 192. The
    // clamps to 1 keep a zero-sized window from dividing by zero.
    screen.dpi = 96.0f * float(screen.width) / float(std::max(s.width, 1));
}

void WindowApp::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        app_->Quit();
        return;
    }
    if (e.type == SDL_WINDOWEVENT) {
        UpdateSizes();
        return;
    }
    // One SDL event may become several engine events, pushed in order; without an Input system
    // they are dropped.
    std::vector<engine::InputEvent> events = input_.Translate(e);
    if (engine::Input* in = engine::Input::Get())
        for (const engine::InputEvent& ev : events) in->Push(ev);
}

void WindowApp::Step(double seconds) {
    // Runs before the polling, with the focus the previous frame left.
    input_.FollowTextFocus(engine::TextField::Focused() != nullptr);
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    UpdateSizes();
    app_->StepFrame(seconds);
}

// Reads the back buffer, so call it after Step and before Present: a swap leaves that buffer's
// contents undefined.
bool WindowApp::SaveScreenshot(const std::string& file, std::string& error) {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = window_->ReadPixels(w, h);
    return PngFile::Write(file, w, h, std::move(pixels), error);
}

}  // namespace game::window
