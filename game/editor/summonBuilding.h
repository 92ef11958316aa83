#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Fills a test scene: two blocks of unit cubes with rigid bodies (5 × 12 × 5 and 5 × 10 × 5),
// and a log line at each press of the primary pointer.
class summonBuilding : public engine::Behaviour {
public:
    void OnFirstFrame() override;
    void OnFrame() override;
};

}  // namespace game
