#pragma once
#include <optional>
#include <string_view>

#include "engine/input/Input.h"

namespace engine {

// Key names as scripts and settings write them ("Escape", "Left", ...); matched without regard
// to case.
std::optional<Key> KeyFromName(std::string_view name);
const char* KeyName(Key key);

}  // namespace engine
