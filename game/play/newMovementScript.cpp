#include "game/play/newMovementScript.h"

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "game/core/GameManager.h"

namespace game {

void newMovementScript::OnCreate() {
    gameManager = GameManager::Instance();
}

void newMovementScript::OnFrame() {
    GameManager* manager = gameManager.get();
    engine::Input* input = engine::Input::Get();
    if (!manager || manager->isMoving || !input || input->touchCount() == 0 ||
        !input->firstTouchMoved())
        return;
    const engine::Vec2 d = input->firstTouchDelta();
    const float dt = engine::time().deltaTime;
    engine::Transform& t = transform();
    t.Rotate(engine::Vec3(-d.y * speed * dt, d.x * speed * dt, 0.0f), engine::Space::Self);
    const engine::Vec3 e = t.localEulerAngles();
    t.SetLocalEulerAngles(engine::Vec3(e.x, e.y, 0.0f));
}

}  // namespace game
