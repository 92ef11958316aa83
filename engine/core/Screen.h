#pragma once

namespace engine {

// The size of the view in pixels; the window updates it, headless runs keep the default.
struct Screen {
    int width = 1280;
    int height = 720;
    float dpi = 96.0f;
};

// A part of the screen in pixels from its bottom-left corner.
struct ScreenBand {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

// Where a landscape layout of `aspect` (width / height) goes on the screen: the whole screen,
// unless it is taller than wide, where a band of that shape lies across its middle. The canvas
// and the 3D view share this letterbox, so the scene stays behind the widgets laid over it.
inline ScreenBand LandscapeBand(const Screen& screen, float aspect = 16.0f / 9.0f) {
    const float w = screen.width > 0 ? float(screen.width) : 0.0f;
    const float h = screen.height > 0 ? float(screen.height) : 0.0f;
    if (h > w && aspect > 0.0f) {
        const float bandH = w / aspect < h ? w / aspect : h;
        return {0.0f, (h - bandH) * 0.5f, w, bandH};
    }
    return {0.0f, 0.0f, w, h};
}

}  // namespace engine
