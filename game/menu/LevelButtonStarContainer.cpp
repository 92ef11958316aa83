#include "game/menu/LevelButtonStarContainer.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"

namespace game {

void LevelButtonStarContainer::OnCreate() {
    availableStarCount = static_cast<int>(transform().childCount());
}

void LevelButtonStarContainer::SetLevelStarCount(int gainedStars) {
    if (availableStarCount < gainedStars) {
        engine::Log::Warning("Maximum available star count exceeded!");
        return;
    }
    // The icons may have changed since they were counted; never reach past the last one.
    const int present = static_cast<int>(transform().childCount());
    for (int i = 0; i < gainedStars && i < present; ++i)
        transform().GetChild(static_cast<size_t>(i)).entity().SetActive(true);
}

}  // namespace game
