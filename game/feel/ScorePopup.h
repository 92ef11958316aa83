#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// A score that rises from where it was made and fades out; on an entity with a Text outside any
// canvas, which is drawn at the entity's point in the world.
class ScorePopup : public engine::Behaviour {
public:
    static constexpr float kSeconds = 1.4f;
    static constexpr float kRise = 1.6f;  // units over its life

    int points = 0;  // what it shows, "+<points>"

    void OnFrame() override;
    // Counts another block's points in this one ("+42" becomes "+84"), seen afresh.
    void Add(int more);

private:
    float age_ = 0.0f;
};

}  // namespace game
