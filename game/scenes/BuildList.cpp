#include "game/scenes/BuildList.h"

#include "engine/core/App.h"

namespace game {

void RegisterScenes(engine::App& app) {
    // The start scene; the game manager that fills it arrives with the game core.
    app.AddScene("Start", [](engine::Scene& scene) { scene.CreateEntity("Start"); });
}

}  // namespace game
