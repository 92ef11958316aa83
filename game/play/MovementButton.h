/*
 * Ties one camera direction to a held button, using the press and release events inherited from
 * ZovButton. The direction is read at the moment of the press, so changing it affects the next
 * press, not one already held.
 */
#pragma once
#include "engine/core/Object.h"
#include "game/core/GameManager.h"
#include "game/play/MovementButtonDirection.h"
#include "game/play/ZovButton.h"
#include "game/play/cameraMovement.h"

namespace game {

// Drives the camera in one direction while held.
class MovementButton : public ZovButton {
public:
    MovementButtonDirection buttonDirection = MovementButtonDirection::Left;
    engine::Ref<game::cameraMovement> cameraMovement;
    engine::Ref<GameManager> gameManager;

    MovementButtonDirection Direction() const { return buttonDirection; }
    void SetDirection(MovementButtonDirection d) { buttonDirection = d; }

    void OnDown();
    void OnUp();

    void OnFirstFrame() override;
};

}  // namespace game
