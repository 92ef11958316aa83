#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

// A world text placed at (0.31, 1.4, 0) that slides down to a height of 0.85 once every block of
// the classic level has fallen. When that happens it totals the best scores of levels 0 to
// numberOfLevels, logs and stores the total under "totalScoreofAllTime", and, for a signed-in
// player, reports the finished-the-game achievement and the total to the leaderboard: once per
// rise of the flag, not once per frame while it stays raised.
class GameCompletionText : public engine::Behaviour {
public:
    static constexpr engine::Vec3 kStart{0.31f, 1.4f, 0.0f};
    static constexpr float kLowest = 0.85f;
    static constexpr const char* kTotalKey = "totalScoreofAllTime";

    int totalScore = 0;
    int numberOfLevels = 25;
    std::string lang;
    int levelCounter = 0;
    float textMoveSpeed = 0.5f;  // units per second
    std::string gameFinished;    // the achievement; the game's own when empty
    std::string leaderboard;     // the leaderboard; the game's own when empty

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    // Computes, logs and stores the total.
    void additionOfScores();
    // One lowering step.
    void GameCompleted();

private:
    void Report();
    bool reported_ = false;  // for the flag's current rise
};

}  // namespace game
