/*
 * Passes the charge to a slider: 40 becomes 0.4, while exactly 1 stays 1.
 */
#include "game/hud/PowerBar.h"

#include "engine/ui/Slider.h"

namespace game {

void PowerBar::SetBarProgress(float value) {
    if (engine::Slider* slider = fillBar.get())
        slider->SetValue(value > 1.0f ? value / 100.0f : value);
}

}  // namespace game
