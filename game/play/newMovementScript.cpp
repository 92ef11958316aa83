#include "game/play/newMovementScript.h"

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameManager.h"

namespace game {

void newMovementScript::OnCreate() {
    gameManager = GameManager::Instance();
}

void newMovementScript::OnFrame() {
    GameManager* manager = gameManager.get();
    engine::Input* input = engine::Input::Get();
    if (!manager || manager->isMoving || !input) return;
    const engine::EventSystem* events = engine::EventSystem::Get();
    // The first finger (or the mouse button) that went down on the field; one on a widget is
    // the widget's, and a second free finger does not add to the first.
    const engine::Pointer* first = nullptr;
    for (const engine::Pointer& p : input->pointers())
        if (!events || !events->PressedOnWidget(p.id)) {
            first = &p;
            break;
        }
    if (!first || glm::length(first->delta) <= 0.0f) return;
    const engine::Vec2 d = first->delta;
    const float dt = engine::time().deltaTime;
    engine::Transform& t = transform();
    t.Rotate(engine::Vec3(-d.y * speed * dt, d.x * speed * dt, 0.0f), engine::Space::Self);
    const engine::Vec3 e = t.localEulerAngles();
    t.SetLocalEulerAngles(engine::Vec3(e.x, e.y, 0.0f));
}

}  // namespace game
