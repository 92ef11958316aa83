#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/play/ZovButton.h"

namespace game {

// The shot's power while the shoot button is held: 50 more each physics step, up to MAX_SPEED
// (2250), standing still while the game's time is stopped. The release hands the power to
// OnShootingEnd; OnChargeChanged tells whoever shows it the fraction of full power (0 once the
// charge is over). The Space key is a second shoot button: held and released, it charges and
// fires the same way, but only while a finger could press the button itself (on screen, not
// covered by a dialog) and no finger holds it.
class ShotCharge : public engine::Behaviour {
public:
    engine::Ref<ZovButton> shootButton;
    engine::RoutineHandle powerBarCoroutine;
    engine::Event<> OnShootingStarted;
    engine::Event<float> OnShootingEnd;
    engine::Event<float> OnChargeChanged;
    float shootAmount = 0.0f;
    bool isShooting = false;

    void OnShootButtonDown();
    void OnShootButtonUp();
    // Starts the charge unless one is running (a press before it saw the release carries it on).
    void OnShootStarted();
    engine::Routine OnPowerBarFill();

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    bool ShootButtonReachable() const;
    bool spaceHeld_ = false;  // the charge running is the Space key's
};

}  // namespace game
