/*
 * Creates three entities, each carrying one manager component and otherwise left at its defaults,
 * with the game manager's created first.
 */
#include "game/scenes/StartScene.h"

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "game/core/AdManager.h"
#include "game/core/GameManager.h"
#include "game/core/InputService.h"

namespace game {

void BuildStartScene(engine::Scene& scene) {
    scene.CreateEntity("GameManager").AddComponent<GameManager>();
    scene.CreateEntity("AdManager").AddComponent<AdManager>();
    scene.CreateEntity("InputService").AddComponent<InputService>();
}

}  // namespace game
