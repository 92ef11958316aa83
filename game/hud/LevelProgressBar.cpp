#include "game/hud/LevelProgressBar.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace game {

void LevelProgressBar::SetBarProgress(float value) {
    if (barFillCoroutine.IsRunning()) {
        barFillCoroutine.Stop();
        barFillCoroutine = {};
    }
    if (!fillBar) {
        engine::Log::Warning("LevelProgressBar on " + entity().name() + " has no fillBar");
        return;
    }
    if (value > kPercentageAbove) value = value / 100.0f;
    barFillCoroutine = StartRoutine(BarFillAnim(value));
}

// Eases toward a point a little beyond the target, so the fill crosses it in finite time and is
// then put exactly on it.
engine::Routine LevelProgressBar::BarFillAnim(float target) {
    while (fillBar && fillBar->fillAmount() < target) {
        const float f = fillBar->fillAmount();
        fillBar->SetFillAmount(f +
                               kFillRate * engine::time().deltaTime * (target - f + kOvershoot));
        co_await engine::WaitForEndOfFrame();
    }
    if (fillBar) fillBar->SetFillAmount(target);
    barFillCoroutine = {};
}

}  // namespace game
