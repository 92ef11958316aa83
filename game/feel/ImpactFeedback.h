#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// On a block or a ball: a contact that starts faster than kMinSpeed is reported to GameFeel,
// which sounds it and raises dust. Of two such bodies meeting, the one with the lower id reports,
// so a meeting sounds once.
class ImpactFeedback : public engine::Behaviour {
public:
    static constexpr float kMinSpeed = 1.2f;       // units per second
    static constexpr double kQuietSeconds = 0.12;  // between two reports of one body

    void OnContactStart(const engine::Contact& contact) override;

private:
    double lastReport_ = -1.0;
};

// The gain of an impact sound: 0 at kMinSpeed, rising with the speed, 1 from 10 units per second.
float ImpactGain(float speed);

}  // namespace game
