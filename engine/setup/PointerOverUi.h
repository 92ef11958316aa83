#pragma once
#include "engine/core/App.h"

namespace engine {

// Whether the primary pointer is over an active widget that catches it, or over a button of
// the last GUI pass. Game code asks this before acting on the world under the pointer, so that
// a press meant for a button does not also reach what lies behind it.
bool IsPointerOverUi(App& app);

}  // namespace engine
