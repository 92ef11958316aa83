#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Resources.h"

namespace game::world {

// The sound `name` from the resources, or null with one warning, "Sound "<name>" is missing;
// <silence>", where `silence` says what goes quiet without it. Playing null plays nothing.
std::shared_ptr<engine::Sound> SoundOrWarn(std::string_view name, std::string_view silence);

}  // namespace game::world
