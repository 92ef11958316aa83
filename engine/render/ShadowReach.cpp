#include "engine/render/ShadowReach.h"

#include <algorithm>
#include <vector>

namespace engine {

ScreenRect ShadowReachOnScreen(const Bounds& casters, float lowest, float highest,
                               Vec3 lightDirection, const Mat4& viewProjection) {
    const Vec3 dir = glm::normalize(lightDirection);
    if (!(dir.y < -1e-3f)) return ScreenRect::Whole();
    // A point can only darken what lies below it along the light, so only the part of the
    // casters above a surface counts; it reaches the surface shifted by `slide` per unit of
    // height.
    const Vec3 lo = casters.min(), hi = casters.max();
    const float top = std::min(highest, hi.y);
    if (!(top >= lowest) || !(hi.y > lowest)) return {};
    const Vec2 slide(dir.x / -dir.y, dir.z / -dir.y);
    // Where the part above a height h lands on it: the hull of its corners' landings. Each
    // corner's landing moves in a straight line as h rises, turning only where h passes the
    // casters' foot, so the hull of the landings at the lowest height, the highest and that
    // turn holds every landing in between.
    std::vector<float> heights{lowest, top};
    if (lo.y > lowest && lo.y < top) heights.push_back(lo.y);
    std::vector<Vec4> points;
    for (float h : heights)
        for (int i = 0; i < 8; ++i) {
            Vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : std::max(lo.y, h), i & 4 ? hi.z : lo.z);
            float drop = corner.y - h;
            points.push_back(viewProjection *
                             Vec4(corner.x + slide.x * drop, h, corner.z + slide.y * drop, 1.0f));
        }
    // What lies in front of the eye: the points there, and where the hull's edges (among the
    // segments between any two points) cross the plane just in front of it.
    constexpr float kNearW = 1e-4f;
    std::vector<Vec4> front;
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].w > kNearW) front.push_back(points[i]);
        for (size_t j = i + 1; j < points.size(); ++j) {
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
