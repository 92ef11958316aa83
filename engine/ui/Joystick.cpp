/*
 * Turns a press and its drags into an axis vector and moves the handle to match. Press and drag
 * share one path through OnDrag, while release and disabling both end in Release, guarded by held_
 * so that each press is released once.
 */
#include "engine/ui/Joystick.h"

#include <cmath>

#include "engine/core/Entity.h"

namespace engine {

RectTransform* Joystick::area() const {
    if (RectTransform* b = background.get()) return b;
    return GetComponent<RectTransform>();
}

void Joystick::OnPointerDown(PointerEventData& e) {
    held_ = true;
    e.useDragThreshold = false;
    OnDrag(e);
}

void Joystick::OnDrag(PointerEventData& e) {
    if (!held_) return;
    RectTransform* bg = area();
    Vec2 v(0.0f);
    if (bg) {
        Vec2 radius = bg->size() * 0.5f * handleRange;
        // rect() has its origin at the pivot, so subtracting the centre makes the offset
        // independent of it. With a 200 unit background and handleRange 1, a finger 50 units right
        // gives 0.5.
        Vec2 local = bg->ScreenToLocal(e.position) - bg->rect().center();
        if (radius.x > 0.0f && radius.y > 0.0f && !std::isnan(local.x)) v = local / radius;
    }
    if (axes == Axes::Horizontal) v.y = 0.0f;
    if (axes == Axes::Vertical) v.x = 0.0f;
    // Measured after the axis lock, so movement along a locked axis cannot lift the stick out of
    // the dead zone.
    float length = glm::length(v);
    if (length < deadZone)
        v = Vec2(0.0f);
    else if (length > 1.0f)
        v /= length;
    input_ = v;
    if (RectTransform* h = handle.get(); h && bg)
        h->anchoredPosition = input_ * bg->size() * 0.5f * handleRange;
    onDragUpdate.Invoke();
}

void Joystick::OnPointerUp(PointerEventData&) {
    if (held_) Release();
}

// Hidden while held: let the listeners see a release, or they would stay in the held state.
void Joystick::OnDisable() {
    if (held_) Release();
}

void Joystick::Release() {
    input_ = Vec2(0.0f);
    if (RectTransform* h = handle.get()) h->anchoredPosition = Vec2(0.0f);
    onRelease.Invoke();
    held_ = false;
}

}  // namespace engine
