#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Shows the number of the level after the scene it is in (levels start at build index 3).
class NextLevelIndicator : public engine::Behaviour {
public:
    void OnFirstFrame() override;
};

}  // namespace game
