#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// A surface that fallen blocks land on: the first time a block of the building touches it, the
// block is retagged `tags::kFallen` and the classic score gains 42. Only this entity's tag is
// tested, so a fallen block that carries a pointsystem scores the blocks landing on it.
class pointsystem : public engine::Behaviour {
public:
    // The classic score of the whole run; nothing clears it (a round counts its own gain).
    inline static int point = 0;

    void OnContactStart(const engine::Contact& contact) override;

    // Forgets the class-wide score; each test starts a new run.
    static void ResetClassState() { point = 0; }
};

}  // namespace game
