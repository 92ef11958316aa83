/*
 * Declares the map button, which others fill in through its setters. The setters work on the
 * linked widgets and skip those that are not set, so a button may lack some parts. Lock and focus
 * share one background image, so their order matters.
 */
#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/menu/LevelButtonPathController.h"
#include "game/menu/LevelButtonStarContainer.h"

namespace game {

// One level on the map: its number, a locked, unlocked or focused look, stars and path pieces;
// an unlocked button starts its level.
class LevelButton : public engine::Behaviour {
public:
    // The label's anchored y position: higher when there are stars to make room for.
    static constexpr float LABEL_HEIGHT_WITH_STARS = 35.0f;
    static constexpr float LABEL_HEIGHT_WITHOUT_STARS = 10.0f;

    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> levelText;
    // Counted from 1; LoadLevel adds 2 to get the build index, so level 25 loads index 27.
    int levelIndex = 0;
    engine::Ref<engine::Image> buttonBG;
    std::shared_ptr<engine::Picture> lockedSprite;
    std::shared_ptr<engine::Picture> unlockedSprite;
    std::shared_ptr<engine::Picture> focusedSprite;
    engine::Ref<engine::Image> nextLevelFocus;
    engine::Ref<LevelButtonStarContainer> starContainer;
    engine::Ref<LevelButtonPathController> pathController;
    engine::Ref<GameManager> gameManager;
    int starCount = 0;
    // Until SetLockStatus(true) is called, clicks do nothing.
    bool isUnlocked = false;

    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetLevel(int levelIndex);
    void SetLockStatus(bool isUnlocked);
    // Call it after SetLockStatus, which would otherwise replace the focused picture.
    void SetFocusStatus(bool isFocused);
    void SetStarCount(int starCount);
    void SetPaths(bool isStart, bool isEnd, bool hasExtendTop, bool hasExtendBot);
    void LoadLevel();

private:
    void SetBackground(const std::shared_ptr<engine::Picture>& sprite);
};

}  // namespace game
