#pragma once
#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A value between minValue and maxValue, set from code or by pressing and dragging along the
// slider. The fill rectangle stretches from the start to the value and the handle sits at it.
class Slider : public Selectable, public DragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Event<float> onValueChanged;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float value() const;     // within the range, even when the range changed after the last set
    void SetValue(float v);  // raises onValueChanged when the value changes
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnCreate() override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FollowPointer(const PointerEventData& e);
    float value_ = 0.0f;
};

}  // namespace engine
