/*
 * Turns the time a button or the Space key is held into shot power. Both inputs go through
 * OnShootButtonDown and OnShootButtonUp and share isShooting. The press starts a routine that
 * raises shootAmount; the release sends out the amount reached and clears isShooting, which lets
 * the routine finish.
 */
#include "game/play/ShotCharge.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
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

bool ShotCharge::ShootButtonReachable() const {
    ZovButton* shoot = shootButton.get();
    return shoot && shoot->ReachableAtItsCentre();
}

void ShotCharge::OnFrame() {
    const engine::Input* input = engine::Input::Get();
    if (!input) return;
    if (input->GetKeyDown(engine::Key::Space) && !isShooting && ShootButtonReachable()) {
        spaceHeld_ = true;
        OnShootButtonDown();
    }
    // spaceHeld_ keeps the key's release from ending a charge that a finger began, and isShooting
    // covers a charge that has already ended by another release.
    if (input->GetKeyUp(engine::Key::Space) && spaceHeld_) {
        spaceHeld_ = false;
        if (isShooting) OnShootButtonUp();
    }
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
    // At 50 a step, full power of 2250 takes 45 steps, or 0.9 s with steps of 0.02 s.
    while (shootAmount < maxSpeed && isShooting) {
        shootAmount += Constants::SPEED_INCREMENT_PER_FRAME;
        OnChargeChanged.Invoke(shootAmount / maxSpeed);
        co_await engine::WaitForPhysicsStep();
    }
    // A full charge waits here with its amount unchanged until the release; only then does the
    // shown charge drop to 0.
    co_await engine::WaitUntil([this] { return !isShooting; });
    OnChargeChanged.Invoke(0.0f);
    powerBarCoroutine = {};
}

}  // namespace game
