#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A scroll view: dragging on it moves its content rectangle along the allowed axes, and with
// inertia the content glides on after the release, slowing by decelerationRate per second.
// Other components of the same entity that take drag steps receive the same events after it.
class ScrollRect : public Behaviour,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
public:
    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    Vec2 velocity{0.0f};              // canvas units per second

    bool dragging() const { return dragging_; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnFrame() override;
    void OnDisable() override;

private:
    Vec2 pointerStart_{0.0f};
    Vec2 contentStart_{0.0f};
    Vec2 previousPosition_{0.0f};
    bool dragging_ = false;
};

}  // namespace engine
