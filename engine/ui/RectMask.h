#pragma once
#include "engine/core/Component.h"

namespace engine {

// Clips the widgets below this entity to its rectangle: outside it they catch no pointer (the
// viewport of a scroll view, so that scrolled-away buttons cannot be pressed).
class RectMask : public Component {};

}  // namespace engine
