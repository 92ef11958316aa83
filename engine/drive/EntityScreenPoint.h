#pragma once
#include <optional>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Math.h"

namespace engine {

// Where the main camera shows the entity's position on the screen (pixels, origin bottom-left);
// none, with the reason, when there is no main camera or the point is behind it or off screen.
std::optional<Vec2> EntityScreenPoint(const Entity& entity, std::string& why);

}  // namespace engine
