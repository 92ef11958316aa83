#pragma once
#include "app/Options.h"

namespace game::app {

// Runs the game in a window with real frame times until it quits, the window closes or the frame
// limit is reached. With a screenshot file the frames advance by a fixed 1/60 s (so that the
// pictures repeat), the last one is written as a PNG and the run ends. Returns the exit code.
int RunWindowed(const Options& options);

}  // namespace game::app
