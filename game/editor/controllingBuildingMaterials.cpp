/*
 * Turns a press on a box into a selection and a drag into movement. The press records the offset
 * and depth that the drag then reuses, so a drag moves nothing unless a press was accepted first.
 */
#include "game/editor/controllingBuildingMaterials.h"

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/setup/PointerOverUi.h"
#include "game/core/Tags.h"
#include "game/editor/BuildMaterials.h"

namespace game {

void controllingBuildingMaterials::OnPointerDownOver() {
    // Cleared before the checks, so a refused press also stops the drag that follows it.
    pressedHere_ = false;
    if (BuildMaterials::buildingFinished) return;
    engine::App& app = engine::app();
    if (engine::IsPointerOverUi(app)) return;
    pressedHere_ = true;
    engine::Camera* camera = engine::Camera::main();
    const engine::Input* input = engine::Input::Get();
    if (!camera || !input) return;
    auto struck = engine::Physics::Raycast(camera->ScreenPointToRay(input->pointerPosition()));
    if (!struck || !struck->collider) return;
    hit = *struck;
    // The drag adds this offset back to the pointer's world point; with the pointer unmoved, the
    // sum is the position the box already had.
    grabbed_ = transform().position() - hit.point;
    grabDepth_ = camera->WorldToScreenPoint(hit.point).z;
    engine::Entity& element = hit.collider->entity();
    // A box already selected leaves here, after the grab is recorded, so it can still be dragged.
    if (!element.CompareTag(tags::kUnselected)) return;
    element.SetTag(tags::kSelected);
    rend = GetComponent<engine::MeshRenderer>();
    if (engine::MeshRenderer* r = rend.get())
        r->SetSharedMaterial(
            app.resources().Load<engine::Material>(BuildMaterials::kSelectedMaterial));
}

void controllingBuildingMaterials::OnPointerDragOver() {
    if (BuildMaterials::buildingFinished || !pressedHere_) return;
    engine::Camera* camera = engine::Camera::main();
    const engine::Input* input = engine::Input::Get();
    if (!camera || !input) return;
    const engine::Vec2 pointer = input->pointerPosition();
    transform().SetPosition(camera->ScreenToWorldPoint({pointer.x, pointer.y, grabDepth_}) +
                            grabbed_);
}

}  // namespace game
