#pragma once

namespace engine {
class Scene;
}

namespace game {

// Build index 1: the main menu over a slowly circling scenery.
void BuildMenuScene(engine::Scene& scene);

}  // namespace game
