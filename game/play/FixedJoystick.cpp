/*
 * Moves the camera while the stick is held and shows the focus of the quadrant it points to. The
 * movement is done in OnFrame rather than on drag events, so a stick held still keeps moving the
 * camera.
 */
#include "game/play/FixedJoystick.h"

#include "engine/core/Entity.h"
#include "game/core/GameManager.h"
#include "game/play/cameraMovement.h"

namespace game {
namespace {
void SetActive(const engine::Ref<engine::Entity>& e, bool active) {
    if (engine::Entity* entity = e.get()) entity->SetActive(active);
}
}  // namespace

void FixedJoystick::OnCreate() {
    cameraMovement = game::cameraMovement::Instance();
    gameManager = GameManager::Instance();
    engine::Ref<FixedJoystick> self(this);
    onDragUpdate += [self] {
        if (self) self->OnJoystickDrag();
    };
    onRelease += [self] {
        if (self) self->OnJoystickRelease();
    };
}

void FixedJoystick::OnFrame() {
    if (!held()) return;
    if (game::cameraMovement* camera = cameraMovement.get())
        camera->MoveWithJoystick(Horizontal(), Vertical());
}

void FixedJoystick::OnJoystickDrag() {
    if (GameManager* manager = gameManager.get()) manager->isMoving = true;
    // The previous focus goes off first, so that two quadrants are not shown together.
    SetActive(lastEnabledFocus, false);
    const float h = Horizontal(), v = Vertical();
    engine::Ref<engine::Entity> chosen;
    if (h < 0.0f && v > 0.0f)
        chosen = joystickFocusTL;
    else if (h > 0.0f && v > 0.0f)
        chosen = joystickFocusTR;
    else if (h < 0.0f && v < 0.0f)
        chosen = joystickFocusBL;
    else if (h > 0.0f && v < 0.0f)
        chosen = joystickFocusBR;
    // On an axis or at the centre no quadrant is chosen, and the last focus is shown again: (-0.5,
    // 0.2) picks TL, and a following (-0.5, 0) keeps it.
    if (chosen) lastEnabledFocus = chosen;
    SetActive(lastEnabledFocus, true);
}

void FixedJoystick::OnJoystickRelease() {
    if (GameManager* manager = gameManager.get()) manager->isMoving = false;
    for (auto* focus : {&joystickFocusTL, &joystickFocusTR, &joystickFocusBL, &joystickFocusBR})
        SetActive(*focus, false);
}

}  // namespace game
