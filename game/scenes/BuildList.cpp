/*
 * Ties scene names to the functions that build them, so that the app can run a builder when its
 * scene is loaded. Numbered scenes go in first, then the named ones, then the game-wide GameFeel
 * system.
 */
#include "game/scenes/BuildList.h"

#include "engine/core/App.h"
#include "game/core/GPGSIds.h"
#include "game/feel/GameFeel.h"
#include "game/levels/LevelScenes.h"
#include "game/scenes/BuildScene.h"
#include "game/scenes/ClassicLevelScene.h"
#include "game/scenes/ClassicMenuScene.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/PaletteEditorScene.h"
#include "game/scenes/SelectLevelScene.h"
#include "game/scenes/StartScene.h"

namespace game {

void RegisterScenes(engine::App& app) {
    // Call order sets the build index: Start 0, Menu 1, SelectLevel 2.
    app.AddScene("Start", BuildStartScene);
    app.AddScene("Menu", BuildMenuScene);
    app.AddScene("SelectLevel", BuildSelectLevelScene);
    LevelScenes::Register(app);  // "Level1" to "Level25", build indices 3 to 27
    app.AddNamedScene("Build Scene", BuildBuildScene);
    app.AddNamedScene("Building Test", BuildBuildingTestScene);
    app.AddNamedScene(kClassicMenuSceneName, BuildClassicMenuScene);
    app.AddNamedScene(kClassicLevelSceneName, BuildClassicLevelScene);
    app.AddNamedScene(kPaletteEditorScene, BuildPaletteEditorScene);
    // The check keeps a second call from adding another GameFeel.
    if (!app.GetSystem<GameFeel>()) app.AddSystem<GameFeel>(app);
    GPGSIds::DescribeTo(app);
}

}  // namespace game
