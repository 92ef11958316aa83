#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/hud/LiveItem.h"
#include "game/play/GameController.h"

namespace game {

// The row of life icons, emptied one per ball fired, the last added first.
class LiveItemContent : public engine::Behaviour {
public:
    engine::Ref<LiveItem> liveItemPrototype;           // a template
    std::vector<engine::Ref<LiveItem>> liveItemStack;  // the top is the back
    engine::Ref<GameController> gameController;

    void PopulateLiveItems();
    void AddItem();
    void LoseLive();
    int RemainingLives() const { return static_cast<int>(liveItemStack.size()); }

    void OnFirstFrame() override;
};

}  // namespace game
