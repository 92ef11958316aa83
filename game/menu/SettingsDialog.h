#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Marks the main menu's settings panel; the menu's controller does the work.
class SettingsDialog : public engine::Behaviour {};

}  // namespace game
