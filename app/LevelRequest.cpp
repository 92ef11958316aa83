/*
 * Opens the level or scene asked for on the command line by waiting, at the end of each frame, for
 * the menu to be the settled active scene. AddStartRequest checks a scene name first and adds the
 * system only for a name the app knows.
 */
#include "app/LevelRequest.h"

#include "app/Options.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"

namespace game::app {

void LevelRequest::EndFrame() {
    engine::App& app = engine::App::Current();
    if (asked_ || app.HasPendingSceneLoad() ||
        app.activeScene().buildIndex() != game::Constants::MENU_INDEX)
        return;
    // Set before loading, so a later return to the menu does not open the target again.
    asked_ = true;
    if (const std::string* scene = std::get_if<std::string>(&target_)) {
        app.LoadScene(*scene);
        return;
    }
    // Level numbers start at 1, so level 1 is FIRST_LEVEL_INDEX itself and level 3 is two scenes
    // past it.
    if (game::GameManager* gm = game::GameManager::Instance())
        gm->LoadLevel(std::get<int>(target_) + game::Constants::FIRST_LEVEL_INDEX - 1);
}

std::string LevelRequest::CheckSceneName(const engine::App& app, const std::string& scene) {
    std::vector<std::string> names = app.NamedSceneNames();
    for (const std::string& n : names)
        if (n == scene) return {};
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "\"" : ", \"") + n + "\"";
    return "no scene is named \"" + scene + "\"; the named scenes are " + list;
}

bool AddStartRequest(engine::App& app, const Options& options, std::string& error) {
    if (options.level) app.AddSystem<LevelRequest>(*options.level);
    if (options.scene.empty()) return true;
    error = LevelRequest::CheckSceneName(app, options.scene);
    if (!error.empty()) return false;
    app.AddSystem<LevelRequest>(options.scene);
    return true;
}

}  // namespace game::app
