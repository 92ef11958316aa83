#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/App.h"

namespace engine {

// Finding what a drive script names.
namespace drive {

// The screen point (pixels, origin bottom-left) to touch for NAME: the centre of the button with
// that label on the platform overlay shown on top (which takes every touch meanwhile), else of the
// active widget of that name, else of the GUI button with that text (or picture name) in the last
// GUI pass, else where the main camera shows the active entity of that name.
std::optional<Vec2> TapPoint(App& app, std::string_view name, std::string& why);

// An entity of the loaded scenes with this name, active or not; an active one is preferred.
Entity* FindAnyEntity(App& app, std::string_view name);

}  // namespace drive
}  // namespace engine
