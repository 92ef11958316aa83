/*
 * Runs a test against a real window on a private display: SetUp starts the display server, Open
 * creates the window, and Run then draws the frames that the pixel helpers read back. Open has to
 * come before the helpers that go through win_. Screen points count y from the bottom, while pixel
 * rows and SDL mouse events count it from the top, so the helpers flip y in between.
 */
#include "WindowTest.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/ui/RectTransform.h"

namespace tests::window {

std::string Describe(const Rgb& c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
           ")";
}

void WindowTest::SetUp() {
    display_ = std::make_unique<XvfbDisplay>();
    ASSERT_TRUE(display_->ok()) << display_->error();
}

void WindowTest::TearDown() {
    // The window goes first, while the display server it is connected to still runs.
    win_.reset();
    display_.reset();
}

void WindowTest::Open(std::function<void(engine::App&)> scenes, int width, int height,
                      uint32_t seed) {
    game::window::WindowApp::Config config;
    config.width = width;
    config.height = height;
    config.dataDir = data_.str();
    config.seed = seed;
    config.vsync = false;
    config.openAudio = false;
    config.registerScenes = std::move(scenes);
    std::string error;
    win_ = game::window::WindowApp::Open(config, error);
    ASSERT_TRUE(win_) << error;
    ASSERT_EQ(app().screen().width, width);
    ASSERT_EQ(app().screen().height, height);
}

void WindowTest::Run(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Presenting is put off until another frame follows, so the last one stays readable:
        // Run(3) steps three times and presents twice, Run(1) not at all.
        if (i > 0) win_->Present();
        win_->Step(1.0 / 60.0);
    }
    fresh_ = false;
}

bool WindowTest::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        Run(1);
        if (condition()) return true;
    }
    return false;
}

const std::vector<uint8_t>& WindowTest::Pixels() {
    if (!fresh_) {
        pixels_ = win_->window().ReadPixels(width_, height_);
        fresh_ = true;
    }
    return pixels_;
}

Rgb WindowTest::Pixel(int x, int y) {
    const std::vector<uint8_t>& pixels = Pixels();
    // ReadPixels has set width_ and height_ by now, so the bounds are those of the frame just
    // read. A point outside gives -1s, which no byte can be.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {-1, -1, -1};
    const uint8_t* p = &pixels[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
}

Rgb WindowTest::PixelAtScreenPoint(engine::Vec2 p) {
    // In a window 720 high, y = 360 from the bottom is row 359 from the top.
    return Pixel(int(p.x), app().screen().height - 1 - int(p.y));
}

void WindowTest::Click(engine::Vec2 p, int holdFrames) {
    MouseButton(true, p);
    Run(holdFrames);
    MouseButton(false, p);
    Run(1);
}

void WindowTest::MouseButton(bool down, engine::Vec2 p) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = int(p.x);
    e.button.y = app().screen().height - int(p.y);
    win_->HandleEvent(e);
}

engine::Vec2 WindowTest::CenterOf(const char* entity) {
    engine::Entity* e = app().Find(entity);
    EXPECT_NE(e, nullptr) << entity;
    auto* rect = e ? e->GetComponent<engine::RectTransform>() : nullptr;
    EXPECT_NE(rect, nullptr) << entity;
    return rect ? rect->WorldCenter() : engine::Vec2(-1.0f);
}

void WindowTest::KeepScreenshot(const std::string& name) {
    const char* dir = std::getenv("TOPPLE_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    std::string error;
    EXPECT_TRUE(win_->SaveScreenshot(std::string(dir) + "/" + name + ".png", error)) << error;
}

}  // namespace tests::window
