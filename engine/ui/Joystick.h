#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// An on-screen joystick: a round background (this entity's rectangle, or `background`) with a
// handle that follows the finger. The axes run from -1 to 1: the finger's offset from the
// background's centre over its radius × handleRange, cut to length 1, with offsets shorter than
// deadZone read as 0. held() is true from press to release. onDragUpdate runs after every
// update of the axes, the press being the first; on release the axes return to 0, then
// onRelease runs, then held() turns false. Derived joysticks extend the pointer steps and call
// these first.
class Joystick : public Behaviour,
                 public PointerDownHandler,
                 public DragHandler,
                 public PointerUpHandler {
public:
    enum class Axes { Both, Horizontal, Vertical };

    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    float handleRange = 1.0f;
    float deadZone = 0.0f;
    Axes axes = Axes::Both;
    Event<> onDragUpdate;
    Event<> onRelease;

    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    Vec2 Direction() const { return input_; }
    bool held() const { return held_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override;

private:
    RectTransform* area() const;
    void Release();
    Vec2 input_{0.0f};
    bool held_ = false;
};

}  // namespace engine
