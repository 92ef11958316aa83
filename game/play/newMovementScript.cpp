#include "game/play/newMovementScript.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameManager.h"

namespace game {

float newMovementScript::FingerSpeed(float verticalFieldOfView) {
    constexpr float kReferenceWidth = 1280.0f, kFramedAspect = 16.0f / 9.0f;
    const float halfWidth = std::tan(glm::radians(verticalFieldOfView) * 0.5f) * kFramedAspect;
    return glm::degrees(2.0f * std::atan(halfWidth)) / kReferenceWidth;
}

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
    const engine::Vec2 d = first->delta / engine::Canvas::FitScale(engine::app().screen());
    engine::Transform& t = transform();
    t.Rotate(engine::Vec3(-d.y * speed, d.x * speed, 0.0f), engine::Space::Self);
    const engine::Vec3 e = t.localEulerAngles();
    t.SetLocalEulerAngles(engine::Vec3(e.x, e.y, 0.0f));
}

}  // namespace game
