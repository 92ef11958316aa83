/*
 * Moves a content rectangle with a drag and lets it glide on afterwards. The drag handlers place
 * the content relative to where the drag began, while OnFrame works out the speed from how far the
 * content moved since the frame before, and applies that speed once the drag is over.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/App.h"

namespace engine {

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    if (!c) return;
    velocity = Vec2(0.0f);
    dragging_ = true;
    // From the press, so that the content stays under the finger over the drag threshold too.
    pointerStart_ = e.pressPosition;
    contentStart_ = c->anchoredPosition;
    previousPosition_ = c->anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    if (!dragging_ || !c) return;
    // Dividing by the scale turns pointer distance into canvas units: at a scale of 2, a pointer
    // move of 100 shifts the content by 50.
    float scale = c->scaleFactor();
    Vec2 moved = (e.position - pointerStart_) / scale;
    Vec2 p = c->anchoredPosition;
    if (horizontal) p.x = contentStart_.x + moved.x;
    if (vertical) p.y = contentStart_.y + moved.y;
    c->anchoredPosition = p;
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = Vec2(0.0f);
}

void ScrollRect::OnFrame() {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = app().time().unscaledDeltaTime;
    // Guards the division by dt below.
    if (dt <= 0.0f) return;
    Vec2 p = c->anchoredPosition;
    if (dragging_) {
        // Follow the finger's speed smoothly, so a release carries the recent motion.
        if (inertia)
            velocity = glm::mix(velocity, (p - previousPosition_) / dt, std::min(dt * 10.0f, 1.0f));
    } else if (!inertia) {
        velocity = Vec2(0.0f);
    } else if (velocity != Vec2(0.0f)) {
        if (horizontal) p.x += velocity.x * dt;
        if (vertical) p.y += velocity.y * dt;
        c->anchoredPosition = p;
        // Raising the rate to dt makes the slowdown independent of the frame rate: two frames of
        // half a second keep the same share as one of a second.
        velocity *= std::pow(decelerationRate, dt);
        // The power alone never reaches zero, so a speed below one unit per second ends the glide.
        if (glm::length(velocity) < 1.0f) velocity = Vec2(0.0f);
    }
    if (!horizontal) velocity.x = 0.0f;
    if (!vertical) velocity.y = 0.0f;
    previousPosition_ = c->anchoredPosition;
}

}  // namespace engine
