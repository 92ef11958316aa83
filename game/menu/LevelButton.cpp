/*
 * Applies a level's state to its map button and starts the level on a click. The click listener
 * lives from OnEnable to OnDisable, and LoadLevel goes through the game manager only if the button
 * is unlocked.
 */
#include "game/menu/LevelButton.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/ui/RectTransform.h"

namespace game {

void LevelButton::OnFirstFrame() {
    gameManager = GameManager::Instance();
}

void LevelButton::OnEnable() {
    if (!button) return;
    // The listener holds a Ref and checks it at each click, rather than relying on a bare this
    // that may be gone by then.
    engine::Ref<LevelButton> self(this);
    button->onClick.Add([self] {
        if (LevelButton* b = self.get()) b->LoadLevel();
    });
}

// OnEnable adds a listener each time, so without this a button switched off and on would load its
// level twice per click.
void LevelButton::OnDisable() {
    if (button) button->onClick.Clear();
}

void LevelButton::SetLevel(int index) {
    if (levelText) levelText->text = std::to_string(index);
    levelIndex = index;
    // A name per level, so that each button can be found on the map.
    entity().SetName("LevelButton" + std::to_string(index));
}

void LevelButton::SetBackground(const std::shared_ptr<engine::Picture>& sprite) {
    if (buttonBG) buttonBG->picture = sprite;
}

void LevelButton::SetLockStatus(bool unlocked) {
    SetBackground(unlocked ? unlockedSprite : lockedSprite);
    isUnlocked = unlocked;
}

void LevelButton::SetFocusStatus(bool isFocused) {
    if (isFocused) SetBackground(focusedSprite);
    if (nextLevelFocus) nextLevelFocus->SetEnabled(isFocused);
}

// A count of 0 only lowers the label; stars that are already showing stay as they are.
void LevelButton::SetStarCount(int count) {
    float height = LABEL_HEIGHT_WITHOUT_STARS;
    if (count > 0) {
        if (starContainer) starContainer->SetLevelStarCount(count);
        height = LABEL_HEIGHT_WITH_STARS;
    }
    if (levelText)
        if (engine::RectTransform* label = levelText->rectTransform())
            label->anchoredPosition.y = height;
}

void LevelButton::SetPaths(bool isStart, bool isEnd, bool hasExtendTop, bool hasExtendBot) {
    if (pathController) pathController->SetPaths(isStart, isEnd, hasExtendTop, hasExtendBot);
}

void LevelButton::LoadLevel() {
    if (!isUnlocked) return;
    // Looked up again in case there was no manager yet on the first frame.
    if (!gameManager) gameManager = GameManager::Instance();
    // Level 1 is build index 3.
    if (GameManager* gm = gameManager.get()) gm->LoadLevel(levelIndex + 2);
}

}  // namespace game
