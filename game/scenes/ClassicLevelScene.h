#pragma once
namespace engine {
class Scene;
}

namespace game {

// "Classic Level": the classic cannon against one small building on a counting ground, with
// the classic scoring, its won and lost texts and the two world texts.
void BuildClassicLevelScene(engine::Scene& scene);

}  // namespace game
