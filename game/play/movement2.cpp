/*
 * A still finger keeps the entity turning: the first touch's coordinates serve as degrees per
 * second, scaled by the frame time.
 */
#include "game/play/movement2.h"

#include "engine/core/App.h"
#include "engine/input/Input.h"

namespace game {

void movement2::OnFrame() {
    engine::Input* input = engine::Input::Get();
    if (!input || input->touchCount() == 0) return;
    const engine::Vec2 p = input->touches().front().position;
    const float dt = engine::time().deltaTime;
    transform().Rotate(engine::Vec3(p.x * dt, p.y * dt, 0.0f), engine::Space::Self);
}

}  // namespace game
