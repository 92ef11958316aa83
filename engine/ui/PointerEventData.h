#pragma once
#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

// What the event system knows about the primary pointer while it delivers an event. Positions
// are screen pixels with the origin at the bottom-left corner.
struct PointerEventData {
    Vec2 position{0.0f};                // where the pointer is now
    Vec2 delta{0.0f};                   // movement since the last event of this press
    Vec2 pressPosition{0.0f};           // where it went down
    double pressTime = 0.0;             // real time of the press
    Ref<Entity> pointerCurrentRaycast;  // the entity of the top-most graphic under the pointer
    Ref<Entity> pointerPress;           // the widget that took the press
    Ref<Entity> pointerDrag;            // the widget that takes the drag
    bool dragging = false;
    bool eligibleForClick = false;
    // A press handler clears it to receive drags from the first pixel of movement on.
    bool useDragThreshold = true;
};

}  // namespace engine
