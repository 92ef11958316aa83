#include "game/scenes/BuildList.h"

#include "engine/core/App.h"
#include "game/core/TimeScale.h"
#include "game/scenes/StartScene.h"

namespace game {

void RegisterScenes(engine::App& app) {
    app.AddScene("Start", BuildStartScene);
    // Stand-ins until the menus are built: a scene that only runs at normal speed.
    app.AddScene("Menu", [](engine::Scene& s) { s.CreateEntity("Menu").AddComponent<TimeScale>(); });
    app.AddScene("SelectLevel", [](engine::Scene& s) { s.CreateEntity("SelectLevel"); });
}

}  // namespace game
