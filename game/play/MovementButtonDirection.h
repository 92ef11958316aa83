#pragma once

namespace game {

// The way a movement button drives the camera.
enum class MovementButtonDirection { Left = 0, Right = 1, Up = 2, Down = 3 };

}  // namespace game
