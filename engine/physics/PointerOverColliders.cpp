/*
 * Turns the primary pointer into press and drag calls: the frame it goes down picks an entity by
 * ray, and later held frames reuse it without casting again.
 */
#include "engine/physics/PointerOverColliders.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SendToBehaviours.h"
#include "engine/render/Camera.h"

namespace engine {

void PointerOverColliders::ReadInput() {
    Input* input = Input::Get();
    if (!input) return;
    if (input->pointerDown()) {
        // Cleared first, so a press that meets no collider or finds no main camera drops the
        // earlier entity.
        pressed_ = nullptr;
        if (Camera* cam = Camera::main()) {
            Ray ray = cam->ScreenPointToRay(input->pointerPosition());
            if (auto hit = Physics::Raycast(ray); hit && hit->collider)
                pressed_ = &hit->collider->entity();
        }
        SendToBehaviours(pressed_, [](Behaviour& b) { b.OnPointerDownOver(); });
    } else if (input->pointerHeld()) {
        SendToBehaviours(pressed_, [](Behaviour& b) { b.OnPointerDragOver(); });
    }
    if (!input->pointerHeld()) pressed_ = nullptr;
}

}  // namespace engine
