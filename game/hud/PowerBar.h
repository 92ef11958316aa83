#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"

namespace game {

// The charge of the shot being prepared.
class PowerBar : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> fillBar;

    // A fraction, or a percentage when above 1.
    void SetBarProgress(float value);
};

}  // namespace game
