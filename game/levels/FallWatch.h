#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

// Notes every building element that touches its entity (the field), with the game time: the
// level check's own witness of what would score, independent of the level's referee.
class FallWatch : public engine::Behaviour {
public:
    struct Touch {
        std::string block;
        double time;
    };
    std::vector<Touch> touches;

    void OnContactStart(const engine::Contact& contact) override;
};

}  // namespace game
