#pragma once
#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

// A rectangle of the view in normalised device coordinates (-1..1 on both axes).
struct ScreenRect {
    Vec2 lo{1.0f}, hi{-1.0f};  // empty as made

    bool empty() const { return !(lo.x < hi.x && lo.y < hi.y); }
    static ScreenRect Whole() { return {Vec2(-1.0f), Vec2(1.0f)}; }
};

// Where on the screen that `viewProjection` makes a shadow cast by what lies in `casters` can
// fall on surfaces between the heights `lowest` and `highest`, under a light travelling along
// `lightDirection`: the rectangle around where the casters' box, swept along the light, meets
// those heights, clipped to the view. Every such surface outside it is in full light. A light
// that does not travel downwards can throw a shadow anywhere: the whole view then.
ScreenRect ShadowReachOnScreen(const Bounds& casters, float lowest, float highest,
                               Vec3 lightDirection, const Mat4& viewProjection);

}  // namespace engine
