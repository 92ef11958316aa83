#pragma once
#include "app/Options.h"

namespace game::app {

// Runs the game without a window: the frame loop with the fixed frame time, until the game quits
// or the frame limit is reached. Returns the process exit code.
int RunHeadless(const Options& options);

}  // namespace game::app
