#pragma once
#include <vector>

#include "engine/core/App.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// Turns the primary pointer of engine::Input into widget events: press, release, click and drag,
// each sent to the top-most active widget under the pointer that takes that step (the entity
// of the top-most raycast-target graphic, or its nearest ancestor that handles the step). A drag
// starts once the pointer has moved dragThreshold pixels from the press (at once if the press
// handler cleared useDragThreshold); a press taken by another widget than the drag's is then
// released, and a press that was dragged never clicks. Handlers that throw are logged. Added
// after engine::Input, it runs right after the input is read.
class EventSystem : public AppSystem {
public:
    static EventSystem* Get();  // the current app's, or nullptr

    float dragThreshold = 10.0f;  // pixels

    void ReadInput() override;

    // Every graphic on an active canvas, in drawing order (the last is on top): canvases by
    // sort order, then each canvas's tree depth first in child order.
    std::vector<Graphic*> GraphicsInDrawOrder() const;
    // The raycast-target graphics under a screen point, top-most first; clipped by RectMasks.
    std::vector<Graphic*> RaycastAll(Vec2 screenPoint) const;
    Graphic* RaycastTop(Vec2 screenPoint) const;
    bool IsPointerOverWidget() const;

    // The pointer's state during the current press (or the last one).
    const PointerEventData& pointer() const { return data_; }
    bool pressing() const { return pressing_; }

private:
    void Press(Vec2 position);
    void Move(Vec2 position);
    void Release(Vec2 position);
    Entity* HitEntity(Vec2 position) const;

    PointerEventData data_;
    bool pressing_ = false;
};

}  // namespace engine
