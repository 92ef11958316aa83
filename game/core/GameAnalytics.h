#pragma once

namespace game {

// The game's analytics events.
void LogGameProgress(int level);
void LogBombFired();

}  // namespace game
