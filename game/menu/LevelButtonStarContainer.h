#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// The star icons of a level button: its child entities, shown one per star gained.
class LevelButtonStarContainer : public engine::Behaviour {
public:
    int availableStarCount = 0;

    void OnCreate() override;
    void SetLevelStarCount(int gainedStars);
};

}  // namespace game
