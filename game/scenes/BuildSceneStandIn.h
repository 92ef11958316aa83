#pragma once

namespace engine {
class Scene;
}

namespace game {

// "Build Scene" until the building editor takes its place: a notice and a way back to the menu.
void BuildBuildSceneStandIn(engine::Scene& scene);

}  // namespace game
