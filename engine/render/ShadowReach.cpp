#include "engine/render/ShadowReach.h"

#include <algorithm>
#include <vector>

namespace engine {

ScreenRect ShadowReachOnScreen(const Bounds& casters, float lowest, Vec3 lightDirection,
                               const Mat4& viewProjection) {
    const Vec3 dir = glm::normalize(lightDirection);
    if (!(dir.y < -1e-3f)) return ScreenRect::Whole();
    // A point can only darken what lies below it along the light, so only the part of the
    // casters above `lowest` counts; it reaches `lowest` shifted by `slide` per unit of height.
    Vec3 lo = casters.min(), hi = casters.max();
    lo.y = std::max(lo.y, lowest);
    if (!(hi.y > lowest)) return {};
    const Vec2 slide(dir.x / -dir.y, dir.z / -dir.y);
    // The swept box is the hull of the clipped box's corners and where they land on `lowest`.
    Vec4 points[16];
    for (int i = 0; i < 8; ++i) {
        Vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        float drop = corner.y - lowest;
        Vec3 landed(corner.x + slide.x * drop, lowest, corner.z + slide.y * drop);
        points[i] = viewProjection * Vec4(corner, 1.0f);
        points[i + 8] = viewProjection * Vec4(landed, 1.0f);
    }
    // What lies in front of the eye: the points there, and where the hull's edges (among the
    // segments between any two points) cross the plane just in front of it.
    constexpr float kNearW = 1e-4f;
    std::vector<Vec4> front;
    for (int i = 0; i < 16; ++i) {
        if (points[i].w > kNearW) front.push_back(points[i]);
        for (int j = i + 1; j < 16; ++j) {
            float a = points[i].w - kNearW, b = points[j].w - kNearW;
            if ((a > 0.0f) != (b > 0.0f))
                front.push_back(glm::mix(points[i], points[j], a / (a - b)));
        }
    }
    ScreenRect rect;
    rect.lo = Vec2(1e30f);
    rect.hi = Vec2(-1e30f);
    for (const Vec4& p : front) {
        Vec2 at = Vec2(p) / std::max(p.w, kNearW);  // far off the screen near the plane
        rect.lo = glm::min(rect.lo, at);
        rect.hi = glm::max(rect.hi, at);
    }
    if (front.empty()) return {};
    rect.lo = glm::clamp(rect.lo, Vec2(-1.0f), Vec2(1.0f));
    rect.hi = glm::clamp(rect.hi, Vec2(-1.0f), Vec2(1.0f));
    return rect;
}

}  // namespace engine
