#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace game {

// The four path pieces around a level button; they join it to its neighbours on the map.
class LevelButtonPathController : public engine::Behaviour {
public:
    engine::Ref<engine::Entity> topPath;
    engine::Ref<engine::Entity> bottomPath;
    engine::Ref<engine::Entity> leftPath;
    engine::Ref<engine::Entity> rightPath;

    void SetPaths(bool isStart, bool isEnd, bool hasExtendTop, bool hasExtendBot);
};

}  // namespace game
