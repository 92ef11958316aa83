/*
 * Scales the turn by frame time: at 5 degrees per second, a 0.02 s frame turns 0.1 degree.
 */
#include "game/classic/rotatesky.h"

#include "engine/core/App.h"

namespace game {

void rotatesky::rotate() {
    transform().Rotate(engine::Vec3(0.0f, 0.0f, rot * engine::time().deltaTime),
                       engine::Space::Self);
}

}  // namespace game
