/*
 * Turns pointer positions into a value within a range and lays out the fill and handle from it. A
 * press or drag becomes a fraction of the track, then a value on its way through
 * SetNormalizedValue to Set, which stores it, moves the visuals and only then tells the listeners.
 * The stored value is clamped again on reading, because the range fields are public and can change
 * at any time.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"

namespace engine {

float Slider::Clamp(float v) const {
    // The range may run backwards, and std::clamp needs its lower bound first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // std::clamp would let a NaN through, so it becomes the lower bound.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const {
    return Clamp(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    // Compares with the clamped value, not the stored one: with 8 stored and maxValue since
    // lowered to 5, setting 5 raises no event.
    float before = value();
    value_ = Clamp(v);
    UpdateVisuals();
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero.
    if (maxValue == minValue) return 0.0f;
    // Works for a backwards range too: from 10 to 0, a value of 4 gives -6 / -10 = 0.6.
    return (value() - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::OnCreate() {
    UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    e.useDragThreshold = false;
    FollowPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FollowPointer(e);
}

void Slider::FollowPointer(const PointerEventData& e) {
    // The track is the handle's parent when there is a handle, else the slider itself.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.get()) track = h->parentRect();
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    Vec2 local = track->ScreenToLocal(e.position);
    Rect r = track->rect();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    float span = vertical ? r.height : r.width;
    // Written as a negation so that a NaN span is turned away along with zero and negative ones.
    if (!(span > 0.0f) || std::isnan(local.x)) return;
    float t = vertical ? (local.y - r.y) / span : (local.x - r.x) / span;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (RectTransform* f = fillRect.get()) {
        // At t = 0.3 the fill covers 0 to 0.3 of its parent, or 0.7 to 1 when reversed.
        f->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        f->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (RectTransform* h = handleRect.get()) {
        float at = reversed ? 1.0f - t : t;
        h->anchorMin[axis] = at;
        h->anchorMax[axis] = at;
    }
}

}  // namespace engine
