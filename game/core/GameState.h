#pragma once

namespace game {

enum class GameState { Menu = 0, Playing = 1, Paused = 2, LevelEnd = 3, Loading = 4 };

// Analog: the on-screen movement buttons; Joystick: the on-screen joystick.
enum class ControllerType { Analog = 0, Joystick = 1 };

}  // namespace game
