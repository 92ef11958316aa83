/*
 * Casts the pointer's ray each frame and stores the line to what it hits.
 */
#include "game/editor/rayCast.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace game {

void rayCast::OnFrame() {
    // Cleared first, so a miss or an absent camera shows no line; the end points keep old values
    // and count only while hasLine is true.
    hasLine = false;
    engine::Camera* camera = engine::Camera::main();
    engine::Input* input = engine::Input::Get();
    if (!camera || !input) return;
    const engine::Ray ray = camera->ScreenPointToRay(input->pointerPosition());
    if (auto hit = engine::Physics::Raycast(ray, kLength)) {
        hasLine = true;
        lineFrom = ray.origin;
        lineTo = hit->point;
    }
}

}  // namespace game
