#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/classic/score.h"

namespace game {

// Referees one classic round over the building's blocks (tagged `tags::kBlock` when the
// scene opens): the full score is 42 a block; the round is won when its points reach 40 % of
// it, completely finished when every block has fallen, and lost when the cannon's balls are
// spent and five seconds pass without a win. It raises score's flags, shows the won text and
// runs score's waiting routines and level-end bookkeeping.
class ClassicRound : public engine::Behaviour {
public:
    static constexpr float kLoseDelaySeconds = 5.0f;
    static constexpr const char* kWonMessage = "Level won :)\nWell done!";

    engine::Ref<score> levelScore;
    // The building's blocks; every block tagged `tags::kBlock` in the scene when empty.
    std::vector<engine::Ref<engine::Entity>> blocks;
    // Shows the balls the cannon has left, when set.
    engine::Ref<engine::Text> ballsText;

    void OnFirstFrame() override;
    void OnFrame() override;

    bool won() const { return score::bolumBitti; }

private:
    void Win();
    bool AllFallen() const;

    double ballsSpentAt_ = -1.0;  // game time of the last ball, once there are none left
};

}  // namespace game
