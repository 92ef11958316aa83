#pragma once
#include "engine/core/Math.h"

namespace engine {

// An axis-aligned rectangle: x and y of its lower-left corner, then its size.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
