#pragma once
#include <nlohmann/json.hpp>

#include "engine/core/App.h"

namespace engine::drive {

// The state a `dump` prints: the active scene's name and build index, the frame and game time,
// every entity of the loaded scenes (name, tag, active flag, world position; a widget's screen
// rectangle and a label's text too) and the captured log lines.
nlohmann::json Snapshot(App& app);

}  // namespace engine::drive
