#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Turns its entity (the sky) steadily about its own z axis.
class rotatesky : public engine::Behaviour {
public:
    float rot = 5.0f;  // degrees per second

    void OnFrame() override { rotate(); }
    // One turning step of rot × the frame's duration.
    void rotate();
};

}  // namespace game
