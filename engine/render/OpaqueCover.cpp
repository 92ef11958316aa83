#include "engine/render/OpaqueCover.h"

#include <algorithm>

namespace engine {

PixelRect OpaqueMiddle(const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return {};
    auto opaque = [&](int x, int y) {
        return rgba[(size_t(y) * size_t(width) + x) * 4 + 3] == 255;
    };
    const int cx = width / 2, cy = height / 2;
    if (!opaque(cx, cy)) return {};
    // Each row's opaque run through the middle column, over the rows where that column is opaque.
    int top = cy, bottom = cy;
    while (top > 0 && opaque(cx, top - 1)) --top;
    while (bottom + 1 < height && opaque(cx, bottom + 1)) ++bottom;
    std::vector<int> left(static_cast<size_t>(height)), right(static_cast<size_t>(height));
    for (int y = top; y <= bottom; ++y) {
        int l = cx, r = cx + 1;
        while (l > 0 && opaque(l - 1, y)) --l;
        while (r < width && opaque(r, y)) ++r;
        left[size_t(y)] = l;
        right[size_t(y)] = r;
    }
    // Every span of those rows through the middle row: the one of the largest area.
    PixelRect best;
    long bestArea = 0;
    int upLeft = left[size_t(cy)], upRight = right[size_t(cy)];
    for (int y0 = cy; y0 >= top; --y0) {
        upLeft = std::max(upLeft, left[size_t(y0)]);
        upRight = std::min(upRight, right[size_t(y0)]);
        int l = upLeft, r = upRight;
        for (int y1 = cy; y1 <= bottom; ++y1) {
            l = std::max(l, left[size_t(y1)]);
            r = std::min(r, right[size_t(y1)]);
            const long area = long(r - l) * long(y1 + 1 - y0);
            if (area > bestArea) {
                bestArea = area;
                best = {l, y0, r, y1 + 1};
            }
        }
    }
    return best;
}

}  // namespace engine
