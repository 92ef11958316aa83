#include "game/scenes/BuildList.h"

#include "engine/core/App.h"
#include "game/feel/GameFeel.h"
#include "game/levels/LevelScenes.h"
#include "game/scenes/BuildSceneStandIn.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/SelectLevelScene.h"
#include "game/scenes/StartScene.h"

namespace game {

void RegisterScenes(engine::App& app) {
    app.AddScene("Start", BuildStartScene);
    app.AddScene("Menu", BuildMenuScene);
    app.AddScene("SelectLevel", BuildSelectLevelScene);
    LevelScenes::Register(app);  // "Level1" to "Level25", build indices 3 to 27
    // Until the building editor is built.
    app.AddNamedScene("Build Scene", BuildBuildSceneStandIn);
    if (!app.GetSystem<GameFeel>()) app.AddSystem<GameFeel>(app);
}

}  // namespace game
