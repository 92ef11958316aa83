#pragma once
namespace engine {
class Scene;
}

namespace game {

// Build index 0: the long-lived managers. The game manager opens the main menu on its first frame.
void BuildStartScene(engine::Scene& scene);

}  // namespace game
