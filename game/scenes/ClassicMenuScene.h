#pragma once
namespace engine {
class Scene;
}

namespace game {

inline constexpr const char* kClassicMenuSceneName = "Classic Menu";
inline constexpr const char* kClassicLevelSceneName = "Classic Level";

// "Classic Menu": the classic main menu under a turning sky, with one more button than its
// uiObject has, "Classic level".
void BuildClassicMenuScene(engine::Scene& scene);

}  // namespace game
