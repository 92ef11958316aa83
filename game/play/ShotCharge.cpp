#include "game/play/ShotCharge.h"

#include "engine/core/Log.h"
#include "game/core/Constants.h"

namespace game {

void ShotCharge::OnFirstFrame() {
    ZovButton* shoot = shootButton.get();
    if (!shoot) {
        engine::Log::Warning("ShotCharge on " + entity().name() + " has no shootButton");
        return;
    }
    // Handlers hold a handle: a press after the charge is gone does nothing.
    engine::Ref<ShotCharge> self(this);
    shoot->AddPointerDownListener([self] {
        if (self) self->OnShootButtonDown();
    });
    shoot->AddPointerUpListener([self] {
        if (self) self->OnShootButtonUp();
    });
}

void ShotCharge::OnShootButtonDown() {
    isShooting = true;
    OnShootingStarted.Invoke();
    OnShootStarted();
}

void ShotCharge::OnShootButtonUp() {
    OnShootingEnd.Invoke(shootAmount);
    isShooting = false;
}

void ShotCharge::OnShootStarted() {
    if (!powerBarCoroutine.IsRunning()) powerBarCoroutine = StartRoutine(OnPowerBarFill());
}

engine::Routine ShotCharge::OnPowerBarFill() {
    const float maxSpeed = static_cast<float>(Constants::MAX_SPEED);
    shootAmount = 0.0f;
    while (shootAmount < maxSpeed && isShooting) {
        shootAmount += Constants::SPEED_INCREMENT_PER_FRAME;
        OnChargeChanged.Invoke(shootAmount / maxSpeed);
        co_await engine::WaitForPhysicsStep();
    }
    co_await engine::WaitUntil([this] { return !isShooting; });
    OnChargeChanged.Invoke(0.0f);
    powerBarCoroutine = {};
}

}  // namespace game
