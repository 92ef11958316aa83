#pragma once
#include "engine/core/App.h"

namespace engine {

// Adds what physics needs to an app, each only when missing, in the order it needs: the input
// system, the physics world, then the press-and-drag system. The last must come after the input
// system because it reads the pointer of the frame that the input system has just read; an app
// that adds its own input system adds it before calling this.
void AddPhysics(App& app);

}  // namespace engine
