#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

// How close the level is to being won, eased toward each new value.
class LevelProgressBar : public engine::Behaviour {
public:
    engine::Ref<engine::Image> fillBar;
    engine::Ref<engine::Text> barPercentageText;
    engine::RoutineHandle barFillCoroutine;

    static constexpr float kPercentageAbove = 10.0f;
    static constexpr float kFillRate = 5.0f;
    static constexpr float kOvershoot = 0.02f;

    // Up to 10 the value is a fraction (1 = full); above, a percentage.
    void SetBarProgress(float value);
    engine::Routine BarFillAnim(float value);
};

}  // namespace game
