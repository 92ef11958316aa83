#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game::window {

// The SDL2 window with its OpenGL 3.3 core context: resizable and high-DPI aware.
class Window {
public:
    struct Size {
        int width = 0, height = 0;            // points
        int pixelWidth = 0, pixelHeight = 0;  // the drawable
    };

    // Null, with a message for the player in `error`, when there is no display or no GL 3.3.
    static std::unique_ptr<Window> Open(int width, int height, const std::string& title, bool vsync,
                                        std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    Size size() const;
    std::string glVersion() const;
    std::string glRenderer() const;
    void Swap();
    // Whether the swap was asked to wait for the display and the driver took it (it may still
    // not wait: see FramePacer).
    bool vsync() const { return vsync_; }
    // The back buffer as RGBA rows, top row first.
    std::vector<uint8_t> ReadPixels(int& width, int& height) const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool vsync_ = false;
};

}  // namespace game::window
