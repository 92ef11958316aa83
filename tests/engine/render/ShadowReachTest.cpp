#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Light.h"
#include "engine/render/ShadowReach.h"

using namespace engine;

namespace {

Mat4 Looking(Vec3 eye, Vec3 at) {
    return glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f) *
           glm::lookAt(eye, at, Vec3(0.0f, 1.0f, 0.0f));
}

struct Case {
    const char* what;
    Vec3 eye, at;
    Vec3 light;
    Bounds casters;
    float lowest;
    float highest = 1e9f;  // surfaces as high as the casters, unless told
};

// Every point of the casters, thrown along the light onto heights between `lowest` and itself
// (or `highest`, when lower), that shows on the screen.
template <class F>
void ForEachShadowPoint(const Case& c, F f) {
    const Vec3 dir = glm::normalize(c.light);
    const Vec3 lo = c.casters.min(), hi = c.casters.max();
    constexpr int kSteps = 6;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j)
            for (int k = 0; k <= kSteps; ++k) {
                Vec3 q = glm::mix(lo, hi, Vec3(i, j, k) / float(kSteps));
                if (q.y <= c.lowest) continue;
                for (int s = 0; s <= kSteps; ++s) {
                    float height = glm::mix(c.lowest, std::min(q.y, c.highest), float(s) / kSteps);
                    if (height < c.lowest) continue;
                    Vec3 p = q + dir * ((height - q.y) / dir.y);
                    Vec4 clip = Looking(c.eye, c.at) * Vec4(p, 1.0f);
                    if (clip.w <= 0.0f) continue;
                    Vec2 ndc = Vec2(clip) / clip.w;
                    if (glm::any(glm::greaterThan(glm::abs(ndc), Vec2(1.0f)))) continue;
                    f(ndc);
                }
            }
}

}  // namespace

TEST(ShadowReach, HoldsEveryShadowPointOnTheScreen) {
    const Bounds building = Bounds::FromMinMax({-5.0f, 0.0f, -5.0f}, {5.0f, 3.0f, 5.0f});
    const Case cases[] = {
        {"a building seen from above and in front",
         {0, 12, -18},
         {0, 0, 0},
         kSunDirection,
         building,
         -1.0f},
        {"a low sun throwing a long shadow",
         {0, 12, -18},
         {0, 0, 0},
         {1.0f, -0.15f, 0.4f},
         building,
         -0.04f},
        {"the eye inside the shadow's reach",
         {6, 1, 8},
         {-20, 0, -20},
         {0.3f, -0.5f, 0.6f},
         building,
         -1.0f},
        {"the eye in the shadow, looking along it",
         {0, 1, 7},
         {0, 0.5f, 20},
         {0, -0.5f, 1},
         building,
         0.0f},
        {"a tower seen from its foot",
         {0.5f, 0.5f, -3},
         {0, 20, 0},
         kSunDirection,
         Bounds::FromMinMax({-1, 0, -1}, {1, 30, 1}),
         0.0f},
        {"a sun straight overhead", {0, 25, -25}, {0, 0, 0}, {0, -1, 0}, building, -0.5f},
        {"a slab's top and sides under a building standing on it",
         {0, 12, -18},
         {0, 0, 0},
         kSunDirection,
         building,
         -1.0f,
         0.0f},
        {"a building standing on a plinth above the field",
         {3, 8, -14},
         {0, 0, 0},
         {0.4f, -0.6f, 0.5f},
         Bounds::FromMinMax({-2.0f, 1.0f, -2.0f}, {2.0f, 6.0f, 2.0f}),
         -0.04f,
         0.0f},
        {"surfaces from under the building's foot to above it",
         {2, 9, -15},
         {0, 1, 0},
         {0.8f, -0.5f, 0.6f},
         building,
         -1.0f,
         2.0f},
        {"surfaces as high as the building's middle",
         {0, 10, -16},
         {0, 0, 0},
         {1.0f, -0.4f, 0.3f},
         building,
         0.0f,
         1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenRect rect =
            ShadowReachOnScreen(c.casters, c.lowest, c.highest, c.light, Looking(c.eye, c.at));
        int seen = 0;
        ForEachShadowPoint(c, [&](Vec2 ndc) {
            ++seen;
            EXPECT_TRUE(ndc.x >= rect.lo.x - 1e-4f && ndc.x <= rect.hi.x + 1e-4f &&
                        ndc.y >= rect.lo.y - 1e-4f && ndc.y <= rect.hi.y + 1e-4f)
                << "(" << ndc.x << ", " << ndc.y << ") outside (" << rect.lo.x << ", " << rect.lo.y
                << ")-(" << rect.hi.x << ", " << rect.hi.y << ")";
        });
        EXPECT_GT(seen, 0);
    }
}

TEST(ShadowReach, LeavesOutWhatNoShadowCanReach) {
    const Bounds building = Bounds::FromMinMax({-5.0f, 0.0f, -5.0f}, {5.0f, 3.0f, 5.0f});
    const Mat4 view = Looking({0, 12, -18}, {0, 0, 0});
    // A building in the middle of the view, in a high sun, leaves much of the screen in light.
    ScreenRect rect = ShadowReachOnScreen(building, -1.0f, 1e9f, kSunDirection, view);
    ASSERT_FALSE(rect.empty());
    Vec2 size = rect.hi - rect.lo;
    EXPECT_LT(size.x * size.y, 0.6f * 4.0f);
    // Surfaces no higher than the building's foot: what stands above them on the screen is
    // left out (the building's top seen over its own shadow).
    ScreenRect low = ShadowReachOnScreen(building, -1.0f, 0.0f, kSunDirection, view);
    ASSERT_FALSE(low.empty());
    EXPECT_LT(low.hi.y, rect.hi.y - 0.05f);
    EXPECT_GE(low.lo.y, rect.lo.y);

    // A light from below or level with the ground can throw a shadow anywhere.
    ScreenRect upwards = ShadowReachOnScreen(building, -1.0f, 0.0f, {0.2f, 0.5f, 0.1f}, view);
    EXPECT_EQ(upwards.lo, Vec2(-1.0f));
    EXPECT_EQ(upwards.hi, Vec2(1.0f));
    // Casters wholly under the surfaces darken none of them; nor do casters behind the eye.
    EXPECT_TRUE(ShadowReachOnScreen(building, 5.0f, 6.0f, kSunDirection, view).empty());
    EXPECT_TRUE(ShadowReachOnScreen(Bounds::FromMinMax({-2, 0, -40}, {2, 3, -36}), 0.0f, 0.0f,
                                    {0, -1, 0}, view)
                    .empty());
}
