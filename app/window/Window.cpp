#include "app/window/Window.h"

#include <algorithm>
#include <cstring>

#include "engine/gl/Gl.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace game::window {

std::unique_ptr<Window> Window::Open(int width, int height, const std::string& title, bool vsync,
                                     std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("there is no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    // With no display SDL falls back to drawing off screen, where no player would see the game:
    // that counts as no display unless it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strcmp(asked, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error =
            "there is no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
#ifdef __EMSCRIPTEN__
    // WebGL 2 on the page's canvas.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    constexpr int kLeastVersion = 30;
    const char* kWanted = "WebGL 2";
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    constexpr int kLeastVersion = 33;
    const char* kWanted = "OpenGL 3.3 core";
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    w->window_ = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = std::string("the window cannot be opened (") + SDL_GetError() + ")";
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string(kWanted) + " is not available (" + SDL_GetError() + ")";
        return nullptr;
    }
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < kLeastVersion) {
        error =
            std::string(kWanted) + " is not available (the driver offers " + w->glVersion() + ")";
        return nullptr;
    }
    w->vsync_ = vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!w->vsync_) SDL_GL_SetSwapInterval(0);
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Window::Size Window::size() const {
    Size s;
    SDL_GetWindowSize(window_, &s.width, &s.height);
#ifdef __EMSCRIPTEN__
    // The canvas's backing store as the page sized it: its box in device pixels (SDL's drawable
    // is its box in whole CSS pixels times the ratio, rounded down, which a phone's fractional
    // ratio makes a pixel or two off the box the browser shows it in).
    emscripten_get_canvas_element_size("#canvas", &s.pixelWidth, &s.pixelHeight);
#else
    SDL_GL_GetDrawableSize(window_, &s.pixelWidth, &s.pixelHeight);
#endif
    return s;
}

std::string Window::glVersion() const {
    const GLubyte* v = glGetString(GL_VERSION);
    return v ? reinterpret_cast<const char*>(v) : "unknown";
}

std::string Window::glRenderer() const {
    const GLubyte* v = glGetString(GL_RENDERER);
    return v ? reinterpret_cast<const char*>(v) : "unknown";
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

std::vector<uint8_t> Window::ReadPixels(int& width, int& height) const {
    Size s = size();
    width = s.pixelWidth;
    height = s.pixelHeight;
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
#ifndef __EMSCRIPTEN__  // WebGL reads the drawing buffer only
    glReadBuffer(GL_BACK);
#endif
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rows(bottomUp.size());
    size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.data() + size_t(height - 1 - y) * stride, stride,
                    rows.data() + size_t(y) * stride);
    return rows;
}

}  // namespace game::window
