#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Escape (the phone's back key) returns to the start scene, once per press: a held key must not
// start the start scene again on every frame.
class backToMenu : public engine::Behaviour {
public:
    void OnFrame() override;
};

}  // namespace game
