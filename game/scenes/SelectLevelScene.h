#pragma once

namespace engine {
class Scene;
}

namespace game {

// Build index 2: the level map, a row of 25 level buttons that pages one button at a time.
void BuildSelectLevelScene(engine::Scene& scene);

}  // namespace game
