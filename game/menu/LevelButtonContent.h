#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/menu/LevelButton.h"

namespace game {

// Builds the level map once, when its scene starts: one button per level, from the unlock flags
// in the stored settings.
class LevelButtonContent : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> content;
    engine::Ref<LevelButton> levelButtonPrototype;
    std::vector<engine::Ref<LevelButton>> levelButtons;
    int levelCount = 25;

    void OnFirstFrame() override;

    void AddLevelButton(int level, int starCount, bool isUnlocked, bool isFocused);
    LevelButton* GetButton();
};

}  // namespace game
