/*
 * Turns the entity by the pointer's movement since the last frame. The press decides whether a
 * drag counts, and that holds until release.
 */
#include "game/classic/ClassicAim.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace game {

void ClassicAim::OnFrame() {
    engine::Input* input = engine::Input::Get();
    if (!input) return;
    const engine::Vec2 at = input->pointerPosition();
    if (input->pointerDown()) {
        const engine::EventSystem* events = engine::EventSystem::Get();
        // Without an event system, every press counts as off the widgets.
        dragging_ = !(events && events->IsPointerOverWidget());
        // Starting from the press itself keeps the first step at zero, with no jump from where the
        // last drag ended.
        last_ = at;
    }
    if (!input->pointerHeld()) dragging_ = false;
    if (!dragging_) return;

    const engine::Vec2 moved =
        (at - last_) / engine::Canvas::FitScale(engine::App::Current().screen());
    last_ = at;
    engine::Vec3 e = transform().localEulerAngles();
    // Brings angles above 180 below zero before the clamp: 350 becomes -10 and stays, where a
    // plain 350 would be clamped to 50.
    const float pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
    e.x = std::clamp(pitch - moved.y * degreesPerUnit, lowestPitch, highestPitch);
    e.y += moved.x * degreesPerUnit;
    e.z = 0.0f;
    transform().SetLocalEulerAngles(e);
}

}  // namespace game
