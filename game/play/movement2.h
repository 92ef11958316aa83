#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// An older touch rotation of its entity, driven by where the finger is rather than how it moves.
class movement2 : public engine::Behaviour {
public:
    void OnFrame() override;
};

}  // namespace game
