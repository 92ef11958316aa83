#pragma once
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "XvfbDisplay.h"
#include "app/window/WindowApp.h"
#include "support/TempDir.h"

namespace tests::window {

using Rgb = std::array<int, 3>;

// A test with a real window on an Xvfb server of its own.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the window (1280 × 720 unless told) with these scenes, or the game's when none are
    // given, with the random numbers seeded by `seed`.
    void Open(std::function<void(engine::App&)> scenes = {}, int width = 1280, int height = 720,
              uint32_t seed = 1u);
    engine::App& app() { return win_->app(); }
    const engine::gl::RenderStats& stats() const { return win_->stats(); }
    // Frames of 1/60 s; each is drawn (and presented, but the last stays readable).
    void Run(int frames);
    // Steps until the condition holds; false when it never did within maxFrames.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames);
    // The last frame's pixel at (x, y), in pixels from the top-left corner.
    Rgb Pixel(int x, int y);
    // The last frame's pixels: RGBA bytes, rows from the top.
    const std::vector<uint8_t>& Pixels();
    Rgb PixelAtScreenPoint(engine::Vec2 bottomLeft);
    // A press and release of the left mouse button at a screen point (bottom-left origin),
    // through SDL's events; `holdFrames` frames pass between the two.
    void Click(engine::Vec2 bottomLeft, int holdFrames = 2);
    // The left mouse button going down (or up) at a screen point, handed to the window at once.
    void MouseButton(bool down, engine::Vec2 bottomLeft);
    // The centre of a widget found by entity name.
    engine::Vec2 CenterOf(const char* entity);
    // With $TOPPLE_SCREENSHOT_DIR set, keeps the last frame there as <name>.png (for looking at
    // what the tests saw, and for the README's pictures).
    void KeepScreenshot(const std::string& name);

    std::unique_ptr<XvfbDisplay> display_;
    tests::support::TempDir data_;
    std::unique_ptr<game::window::WindowApp> win_;

private:
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    bool fresh_ = false;
};

inline bool BlueDominant(const Rgb& c) {
    return c[2] > c[0] + 30 && c[2] >= c[1];
}
inline bool GreenDominant(const Rgb& c) {
    return c[1] > c[0] + 15 && c[1] > c[2] + 15;
}
std::string Describe(const Rgb& c);

}  // namespace tests::window
