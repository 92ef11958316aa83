#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Marks the level-select scene; the map builds itself.
class LevelSelectSceneController : public engine::Behaviour {
public:
    void OnFirstFrame() override {}
    void OnFrame() override {}
};

}  // namespace game
