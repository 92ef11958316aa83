#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Puts the game back to normal speed in the scene that carries it.
class TimeScale : public engine::Behaviour {
public:
    void OnFirstFrame() override;
};

}  // namespace game
