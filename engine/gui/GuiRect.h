#pragma once

namespace engine {

// A rectangle of the immediate-mode GUI: pixels from the screen's top-left corner, y down.
struct GuiRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool Contains(float px, float py) const {
        return px >= x && py >= y && px <= x + width && py <= y + height;
    }
    friend bool operator==(const GuiRect&, const GuiRect&) = default;
};

}  // namespace engine
