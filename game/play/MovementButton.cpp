/*
 * Turns a button's press and release into a held camera direction: OnDown passes the direction to
 * the camera and marks the game as moving, and OnUp undoes both. The handlers check their handle
 * first, so an event raised after the button is gone does nothing.
 */
#include "game/play/MovementButton.h"

#include "game/core/GameManager.h"
#include "game/play/cameraMovement.h"

namespace game {

void MovementButton::OnFirstFrame() {
    gameManager = GameManager::Instance();
    cameraMovement = game::cameraMovement::Instance();
    engine::Ref<MovementButton> self(this);
    OnButtonDown += [self] {
        if (self) self->OnDown();
    };
    OnButtonUp += [self] {
        if (self) self->OnUp();
    };
}

void MovementButton::OnDown() {
    if (GameManager* manager = gameManager.get()) manager->isMoving = true;
    if (game::cameraMovement* camera = cameraMovement.get()) camera->Press(buttonDirection);
}

void MovementButton::OnUp() {
    if (GameManager* manager = gameManager.get()) manager->isMoving = false;
    if (game::cameraMovement* camera = cameraMovement.get()) camera->ReleaseControlButton();
}

}  // namespace game
