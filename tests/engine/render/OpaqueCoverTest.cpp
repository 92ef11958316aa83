#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/OpaqueCover.h"

using engine::OpaqueMiddle;
using engine::PixelRect;

namespace {

// A picture whose texel (x, y) (rows from the top) is fully opaque where `inside` says so and
// half see-through elsewhere.
template <class F>
std::vector<uint8_t> Picture(int width, int height, F inside) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 200);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba[(size_t(y) * width + x) * 4 + 3] = inside(x, y) ? 255 : 128;
    return rgba;
}

bool SameRect(const PixelRect& a, const PixelRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

}  // namespace

TEST(OpaqueMiddle, FindsTheOpaqueRectangleAroundTheMiddle) {
    // A button with a clear margin and a see-through shadow band along its bottom.
    auto button =
        Picture(40, 20, [](int x, int y) { return x >= 3 && x < 37 && y >= 2 && y < 16; });
    EXPECT_TRUE(SameRect(OpaqueMiddle(button, 40, 20), {3, 2, 37, 16}));

    // A pill: rounded ends cut the corners, so the best rectangle is neither the middle row's whole
    // run nor the middle column's, and every texel of it is opaque.
    const int w = 60, h = 20;
    auto pill = Picture(w, h, [&](int x, int y) {
        float r = h / 2.0f, px = x + 0.5f, py = y + 0.5f;
        float nearest = std::clamp(px, r, float(w) - r);
        return std::hypot(px - nearest, py - r) <= r;
    });
    PixelRect best = OpaqueMiddle(pill, w, h);
    ASSERT_FALSE(best.empty());
    for (int y = best.y0; y < best.y1; ++y)
        for (int x = best.x0; x < best.x1; ++x)
            ASSERT_EQ(pill[(size_t(y) * w + x) * 4 + 3], 255) << x << ", " << y;
    const int area = (best.x1 - best.x0) * (best.y1 - best.y0);
    EXPECT_GT(area, (w - h) * h) << "smaller than the pill's straight middle part";
}

TEST(OpaqueMiddle, IsEmptyWithoutAnOpaqueMiddle) {
    auto ring = Picture(32, 32, [](int x, int y) {
        float d = std::hypot(x - 15.5f, y - 15.5f);
        return d > 10.0f && d < 15.0f;
    });
    EXPECT_TRUE(OpaqueMiddle(ring, 32, 32).empty());
    // Pixels that are not all there cover nothing.
    auto solid = Picture(8, 8, [](int, int) { return true; });
    EXPECT_TRUE(SameRect(OpaqueMiddle(solid, 8, 8), {0, 0, 8, 8}));
    solid.pop_back();
    EXPECT_TRUE(OpaqueMiddle(solid, 8, 8).empty());
    EXPECT_TRUE(OpaqueMiddle({}, 0, 0).empty());
}
