#pragma once
#include <vector>

#include "engine/core/App.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// Turns the pointers of engine::Input (every finger and the mouse button) into widget events:
// press, release, click and drag, each sent to the top-most active widget under the pointer that
// takes that step (the entity of the top-most raycast-target graphic, or its nearest ancestor
// that handles the step). Each pointer has its own press: its drags and release go to the
// widgets it pressed, wherever the other pointers are, and a widget that one pointer holds is not
// pressed or dragged by another meanwhile. A drag starts once the pointer has moved
// dragThreshold pixels from the press (at once if the press handler cleared useDragThreshold); a
// press taken by another widget than the drag's is then released, and a press that was dragged
// never clicks. Handlers that throw are logged. Added after engine::Input, it runs right after
// the input is read.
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

    // The state of the pointer pressed last, during its press (or after it).
    const PointerEventData& pointer() const { return last_; }
    bool pressing() const;  // some pointer is down
    // Whether the pointer with this id (engine::Pointer) went down on a raycast-target widget;
    // true through the frame of its release, false for a pointer that is not down. Controls that
    // read the bare pointers (a drag that turns the view) skip the ones the widgets have.
    bool PressedOnWidget(int pointerId) const;
    // The state of that pointer's press; null when it is not down.
    const PointerEventData* PointerData(int pointerId) const;

private:
    struct Press {
        int pointerId;
        PointerEventData data;
        bool onWidget = false;
        bool released = false;  // this frame; forgotten at the next input phase
    };
    Press* Find(int pointerId);
    const Press* Find(int pointerId) const;
    bool HeldByOther(const Entity* widget, int pointerId) const;
    void Down(int pointerId, Vec2 position);
    void Move(Press& press, Vec2 position);
    void Up(Press& press, Vec2 position);
    Entity* HitEntity(Vec2 position) const;

    std::vector<Press> presses_;
    PointerEventData last_;
};

}  // namespace engine
