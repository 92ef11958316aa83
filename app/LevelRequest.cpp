#include "app/LevelRequest.h"

#include "game/core/Constants.h"
#include "game/core/GameManager.h"

namespace app {

void LevelRequest::EndFrame() {
    engine::App& app = engine::App::Current();
    if (asked_ || app.HasPendingSceneLoad() ||
        app.activeScene().buildIndex() != game::Constants::MENU_INDEX)
        return;
    asked_ = true;
    if (game::GameManager* gm = game::GameManager::Instance())
        gm->LoadLevel(level_ + game::Constants::FIRST_LEVEL_INDEX - 1);
}

}  // namespace app
