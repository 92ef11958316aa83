#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Places the widgets under its entity side by side from the left, in child order, so that
// icons added at run time line up.
class RowLayout : public engine::Behaviour {
public:
    float spacing = 8.0f;

    void Arrange();
    void OnFrame() override { Arrange(); }
};

}  // namespace game
