/*
 * Fills the level map with clones of a template button. The first frame walks the levels in order,
 * reads each stored flag and lets AddLevelButton clone and set up a button. The growing
 * levelButtons list also tells which button is the first on the path.
 */
#include "game/menu/LevelButtonContent.h"

#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace game {

namespace {
int StoredLevelFlag(int level) {
    return engine::app().settings().GetInt("Level" + std::to_string(level));
}
}  // namespace

void LevelButtonContent::OnFirstFrame() {
    for (int level = 1; level <= levelCount; ++level) {
        if (StoredLevelFlag(level) == 1) {
            // The focus goes to an unlocked level whose successor has flag 0: with flags 1, 1, 0
            // it is level 2. For the last level this reads one flag past levelCount.
            const bool focused = StoredLevelFlag(level + 1) == 0;
            AddLevelButton(level, 0, true, focused);
        } else {
            AddLevelButton(level, 0, false, false);
        }
    }
    // Which button ends the path is known only after the loop, since a failed clone adds none.
    if (!levelButtons.empty())
        if (LevelButton* last = levelButtons.back().get())
            last->SetPaths(false, true, false, false);
}

void LevelButtonContent::AddLevelButton(int level, int starCount, bool isUnlocked, bool isFocused) {
    LevelButton* button = GetButton();
    if (!button) return;
    button->SetLevel(level);
    button->SetStarCount(starCount);
    button->SetLockStatus(isUnlocked);
    button->SetFocusStatus(isFocused);
    // The list is still empty only for the first button, which therefore gets no left piece; so
    // the button is added after this call.
    button->SetPaths(levelButtons.empty(), false, false, false);
    levelButtons.emplace_back(button);
}

LevelButton* LevelButtonContent::GetButton() {
    LevelButton* prototype = levelButtonPrototype.get();
    if (!prototype) {
        engine::Log::Error("Level map: no level button template set");
        return nullptr;
    }
    if (!content) {
        engine::Log::Error("Level map: no content set for the level buttons");
        return nullptr;
    }
    engine::Entity& clone = engine::app().Instantiate(prototype->entity(), &content->transform());
    // The template is kept inactive in the scene, so that it never shows or takes clicks itself.
    clone.SetActive(true);
    return clone.GetComponent<LevelButton>();
}

}  // namespace game
