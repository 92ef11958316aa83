#include "game/core/TimeScale.h"

#include "engine/core/App.h"

namespace game {

// Clears any time scale left over from an earlier scene.
void TimeScale::OnFirstFrame() {
    engine::time().timeScale = 1.0f;
}

}  // namespace game
