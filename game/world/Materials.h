#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Resources.h"

namespace game::world {

// The material `name` from the resources. When the content has none, a new plain one of that
// name and `fallback` colour stands in, carrying the picture `picture` when one is named and
// loaded; a stand-in is the caller's alone, so changing it changes no other scene.
std::shared_ptr<engine::Material> MaterialOr(std::string_view name, engine::Color fallback,
                                             std::string_view picture = {});

// MaterialOr, and one warning, "Material "<name>" is missing; a plain one is used", each time
// a stand-in is made.
std::shared_ptr<engine::Material> MaterialOrWarn(std::string_view name, engine::Color fallback);

}  // namespace game::world
