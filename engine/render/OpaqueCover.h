#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// A rectangle of whole pixels or texels, its ends excluded.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The largest rectangle around the middle of an RGBA8 picture of `width` × `height` (rows top
// first) whose texels are all fully opaque, in texels with rows counted from the top; empty when
// the middle texel is not fully opaque or the pixels are not all there. Wherever the picture is
// drawn whole, untinted, it hides what lies under that part (less what filtering draws in from
// around it).
PixelRect OpaqueMiddle(const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine
