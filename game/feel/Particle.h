#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

// A speck of dust or a splinter thrown from an impact: it flies under gravity, settles on the
// field (whose top is at height 0), shrinks away over its life and then destroys its entity.
class Particle : public engine::Behaviour {
public:
    engine::Vec3 velocity{0.0f};
    engine::Vec3 size{0.1f};
    float life = 0.8f;  // seconds of game time

    void OnFrame() override;

private:
    float age_ = 0.0f;
};

}  // namespace game
