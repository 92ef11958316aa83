#pragma once
namespace engine {
class App;
}

namespace game {

// Registers every scene of the game with the app: the numbered build list and the named scenes.
void RegisterScenes(engine::App& app);

}  // namespace game
