#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/core/GameManager.h"

namespace game {

// The referee of a level: counts the balls fired, turns fallen building elements into score,
// decides the win and the loss, and records the result.
class GameController : public engine::Behaviour {
public:
    engine::Event<> OnBombFired;
    engine::Event<> OnGameSuccess;
    engine::Event<int> OnGameSuccessWithScore;
    engine::Event<> OnGameFail;
    engine::Event<int> OnScore;
    engine::Event<int> OnScoreUpdated;
    engine::Event<float> OnProgress;

    std::vector<engine::Ref<engine::Entity>> allElementsOfBuilding;
    engine::Ref<GameManager> gameManager;
    int levelScore = 0;
    int maximumPossibleScore = 0;
    int currentLevelIndex = 0;
    engine::RoutineHandle levelFailToleranceTimerCoroutine;
    bool levelEnd = false;
    bool levelFailed = false;
    // Balls not yet fired; read-only for everyone but this controller.
    int LiveCount = 0;

    bool LevelEnd() const { return levelEnd; }
    int LevelScore() const { return levelScore; }

    void OnFireBomb();
    void OnGainScore(int points);
    void LevelCompleted();
    engine::Routine StartLevelFailToleranceTimer();
    void LoadLevel(int levelIndex);

    void OnCreate() override;
    void OnFirstFrame() override;
};

}  // namespace game
