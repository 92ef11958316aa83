#pragma once
#include "engine/core/Math.h"

namespace engine {

// The way the sun's light travels: from behind the view, down and to the left. The renderer
// lights and shadows every scene by it; a shadow laid by hand falls the same way.
inline constexpr Vec3 kSunDirection{-0.5f, -1.0f, 0.6f};

}  // namespace engine
