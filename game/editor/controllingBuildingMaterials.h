#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshRenderer.h"

namespace game {

// A palette box: pressing it selects it (tag "Selected", material "selected"; a selected box
// stays selected), dragging it keeps the point that was pressed under the pointer, moving the
// box parallel to the screen (a tap selects it without moving it). Both do nothing once the
// building is finished, and a press that lands on a button, of the GUI or a widget, does not
// reach the box behind it.
class controllingBuildingMaterials : public engine::Behaviour {
public:
    engine::RaycastHit hit;                  // what the selection ray struck at the last press
    engine::Ref<engine::MeshRenderer> rend;  // found at the last selection

    void OnPointerDownOver() override;
    void OnPointerDragOver() override;

private:
    bool pressedHere_ = false;    // the pointer that is down pressed this box, not a button
    engine::Vec3 grabbed_{0.0f};  // the box's centre from the pressed point
    float grabDepth_ = 0.0f;      // the pressed point's depth in front of the camera
};

}  // namespace game
