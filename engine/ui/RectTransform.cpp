/*
 * Places widgets by walking up the tree: ComputeFrame asks the parent rectangle for its frame,
 * recursing to a root canvas or the bare screen, and builds this widget's frame inside it. A frame
 * pairs the rectangle in the widget's own space, with the pivot at the origin, with a matrix from
 * there to screen pixels. Sizes, corners and hit tests all derive from it. Nothing is cached, so
 * changes to anchors or parents show at the next call.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
glm::mat3 Translate2(Vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}
// The columns are the rotated x and y axes, each stretched by its own scale, so scaling happens
// before rotation.
glm::mat3 RotateScale2(float degrees, Vec2 s) {
    float r = glm::radians(degrees), c = std::cos(r), n = std::sin(r);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * s.x, n * s.x, 0.0f);
    m[1] = glm::vec3(-n * s.y, c * s.y, 0.0f);
    return m;
}
Vec2 Apply(const glm::mat3& m, Vec2 p) {
    return Vec2(m * glm::vec3(p, 1.0f));
}
Screen CurrentScreen() {
    return App::HasCurrent() ? App::Current().screen() : Screen{};
}
}  // namespace

float RectTransform::rotation() const {
    // The angle is read from where the rotation takes the x axis, so it comes back within -180 to
    // 180 whatever was set.
    Vec3 x = transform().localRotation() * kRight;
    return glm::degrees(std::atan2(x.y, x.x));
}

void RectTransform::SetRotation(float degrees) {
    transform().SetLocalRotation(AngleAxis(degrees, kForward));
}

void RectTransform::Rotate(float degrees) {
    transform().SetLocalRotation(AngleAxis(degrees, kForward) * transform().localRotation());
}

RectTransform* RectTransform::parentRect() const {
    // Ancestors without a rectangle are skipped, and ComputeFrame then leaves their rotation and
    // scale out too.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* r = t->entity().GetComponent<RectTransform>()) return r;
    return nullptr;
}

Canvas* RectTransform::canvas() const {
    // The search starts at this entity, so a canvas finds itself.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->entity().GetComponent<Canvas>()) return c;
    return nullptr;
}

float RectTransform::scaleFactor() const {
    Canvas* c = canvas();
    return c ? c->ScaleFactorFor(CurrentScreen()) : 1.0f;
}

RectTransform::Frame RectTransform::ComputeFrame() const {
    RectTransform* parent = parentRect();
    Canvas* ownCanvas = GetComponent<Canvas>();
    Frame p;
    if (!parent && ownCanvas) {
        // A root canvas covers its area of the screen whatever its anchors say.
        Screen screen = CurrentScreen();
        Vec2 size = ownCanvas->SizeFor(screen);
        float s = ownCanvas->ScaleFactorFor(screen);
        glm::mat3 scale(1.0f);
        scale[0][0] = scale[1][1] = s;
        // Read right to left: shift the pivot-based origin to the lower-left corner, scale canvas
        // units to pixels, then move to the area's corner.
        return {Translate2(ownCanvas->AreaFor(screen).min()) * scale * Translate2(pivot * size),
                Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}};
    }
    if (parent) {
        p = parent->ComputeFrame();
    } else {
        Screen screen = CurrentScreen();
        p.local = Rect{0.0f, 0.0f, float(screen.width), float(screen.height)};
    }
    Vec2 aMin = p.local.min() + p.local.size() * anchorMin;
    Vec2 aMax = p.local.min() + p.local.size() * anchorMax;
    // In a parent 400 wide, anchors at 0.25 and 0.75 span 200, so a sizeDelta of -20 gives 180.
    Vec2 size = aMax - aMin + sizeDelta;
    // The pivot fraction also picks the reference point within the anchors' span; with joined
    // anchors it is simply the anchor point.
    Vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition;
    Vec3 scale = transform().localScale();
    Frame f;
    // The rightmost step applies first: scale and turn about the pivot, move the pivot to its
    // place in the parent, then apply the parent's own mapping, which passes its rotation and
    // scale on.
    f.toScreen =
        p.toScreen * Translate2(pivotAt) * RotateScale2(rotation(), Vec2(scale.x, scale.y));
    f.local = Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return f;
}

Vec2 RectTransform::size() const {
    return rect().size();
}

Rect RectTransform::rect() const {
    return ComputeFrame().local;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    RectTransform* parent = parentRect();
    float parentSize = parent ? parent->size()[axis]
                              : float(axis == 0 ? CurrentScreen().width : CurrentScreen().height);
    // Solves ComputeFrame's size formula for sizeDelta: 180 wanted in a 400 wide parent with a 0.5
    // span gives 180 - 200 = -20. A later change of the parent's size still stretches the widget.
    sizeDelta[axis] = size - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

std::array<Vec2, 4> RectTransform::WorldCorners() const {
    Frame f = ComputeFrame();
    Vec2 lo = f.local.min(), hi = f.local.max();
    return {Apply(f.toScreen, lo), Apply(f.toScreen, {lo.x, hi.y}), Apply(f.toScreen, hi),
            Apply(f.toScreen, {hi.x, lo.y})};
}

Rect RectTransform::worldRect() const {
    auto c = WorldCorners();
    Vec2 lo = c[0], hi = c[0];
    // Rotation can make any corner the extreme one, so all four are compared; a 100 unit square
    // turned 45 degrees has bounds about 141 wide at scale 1.
    for (Vec2 v : c) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::WorldCenter() const {
    Frame f = ComputeFrame();
    return Apply(f.toScreen, f.local.center());
}

Vec2 RectTransform::ScreenToLocal(Vec2 screenPoint) const {
    Frame f = ComputeFrame();
    // A zero scale flattens the widget; nothing maps back into it.
    if (std::fabs(glm::determinant(f.toScreen)) < 1e-12f) return Vec2(std::nanf(""));
    return Apply(glm::inverse(f.toScreen), screenPoint);
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    Frame f = ComputeFrame();
    if (std::fabs(glm::determinant(f.toScreen)) < 1e-12f) return false;
    // Testing in the widget's own space follows its rotated shape, where worldRect would also
    // accept points in the empty corners of its bounds.
    return f.local.Contains(Apply(glm::inverse(f.toScreen), screenPoint));
}

}  // namespace engine
