/*
 * Keeps a level's running totals and settles its result. OnBombFired takes a ball away, and the
 * last one moves the game to LevelEnd and starts a grace timer; OnScore adds points until the
 * winning threshold is met. The two paths meet in levelEnd and levelFailed: a win makes the timer
 * end without a loss, and a loss makes later points count for nothing. Points that arrive during
 * the grace period can still win.
 */
#include "game/play/GameController.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/GameServices.h"
#include "game/core/Constants.h"
#include "game/core/GameAnalytics.h"
#include "game/core/GameManager.h"
#include "game/core/ProgressService.h"
#include "game/core/Tags.h"

namespace game {

void GameController::OnCreate() {
    LiveCount = Constants::LIVE_COUNT;
}

void GameController::OnFirstFrame() {
    gameManager = GameManager::Instance();
    if (gameManager) gameManager->SetGameState(GameState::Playing);

    // Handlers hold a handle: a callback raised after the controller is gone does nothing.
    engine::Ref<GameController> self(this);
    OnBombFired += [self] {
        if (self) self->OnFireBomb();
    };
    OnScore += [self](int points) {
        if (self) self->OnGainScore(points);
    };

    // The ceiling is counted once, from the blocks tagged by now; blocks created later do not
    // raise it.
    allElementsOfBuilding.clear();
    for (engine::Entity* e : engine::app().FindAllWithTag(tags::kBlock))
        allElementsOfBuilding.emplace_back(e);
    maximumPossibleScore =
        static_cast<int>(allElementsOfBuilding.size()) * Constants::SCORE_MULTIPLIER;
}

void GameController::OnFireBomb() {
    LiveCount -= 1;
    LogBombFired();
    if (LiveCount > 0) return;
    if (gameManager) gameManager->SetGameState(GameState::LevelEnd);
    // A further call with no balls left must not start a second timer beside the running one.
    if (!levelFailToleranceTimerCoroutine.IsRunning())
        levelFailToleranceTimerCoroutine = StartRoutine(StartLevelFailToleranceTimer());
}

engine::Routine GameController::StartLevelFailToleranceTimer() {
    co_await engine::WaitSeconds(Constants::LEVEL_FAIL_TOLERANCE_TIMER);
    // A won level stays won: the grace period after the last ball ends without a loss.
    if (!levelEnd) {
        levelFailed = true;
        OnGameFail.Invoke();
        if (gameManager) gameManager->OnLevelFail.Invoke();
    }
    levelFailToleranceTimerCoroutine = {};
}

void GameController::OnGainScore(int points) {
    if (levelFailed) return;
    levelScore += points;
    OnScoreUpdated.Invoke(levelScore);

    // Progress is measured against the winning threshold, not the full score: were the threshold
    // 60, a score of 30 would report 0.5 and 90 would report 1.5.
    const float threshold =
        Constants::LEVEL_WIN_PERCENTAGE * static_cast<float>(maximumPossibleScore);
    OnProgress.Invoke(static_cast<float>(levelScore) / threshold);

    if (threshold <= static_cast<float>(levelScore) && !levelEnd) {
        levelEnd = true;
        OnGameSuccess.Invoke();
        OnGameSuccessWithScore.Invoke(levelScore);
        if (gameManager) gameManager->OnLevelSuccess.Invoke();
    }
    // From the win on, each further score passes here again, so the recorded result follows the
    // score as more blocks fall.
    if (!levelEnd) return;

    LevelCompleted();

    engine::GameServices& services = engine::GameServices::Of(engine::app());
    // Every block's points plus the remaining-ball bonus for all balls but one.
    const int maximum =
        maximumPossibleScore + Constants::REMAINING_LIVE_MULTIPLIER * (Constants::LIVE_COUNT - 1);
    if (levelScore >= maximum && services.IsSignedIn())
        services.ReportProgress(Constants::MAXIMUM_SCORE_ACH_ID(), 100.0, [](bool) {});
    // OnFireBomb has already lowered LiveCount, so this holds while at most one ball has been
    // fired.
    if (LiveCount >= Constants::LIVE_COUNT - 1 && services.IsSignedIn())
        services.ReportProgress(Constants::ONE_SHOT_ONE_KILL_ACH_ID(), 100.0, [](bool) {});
}

void GameController::LevelCompleted() {
    engine::Log::Info("level completed");
    ProgressService::SetLevelProgress(engine::app().activeScene().name(), levelScore, 0);
}

void GameController::LoadLevel(int /*levelIndex*/) {
    levelEnd = false;
    levelFailed = false;
}

}  // namespace game
