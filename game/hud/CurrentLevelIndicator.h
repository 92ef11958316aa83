#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Shows the level number of the scene it is in (levels start at build index 3).
class CurrentLevelIndicator : public engine::Behaviour {
public:
    void OnFirstFrame() override;
};

}  // namespace game
