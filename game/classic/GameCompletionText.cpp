/*
 * Waits for score::bolumTamamenBitti, then totals the stored level scores, saves and reports the
 * total, and slides the text down. The totalling and reporting happen once per rise of the flag,
 * while the slide goes on each frame until the lowest height is reached.
 */
#include "game/classic/GameCompletionText.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/GameServices.h"
#include "game/classic/score.h"
#include "game/core/GPGSIds.h"

namespace game {

void GameCompletionText::OnCreate() {
    if (gameFinished.empty()) gameFinished = GPGSIds::achievement_finished_the_game();
    if (leaderboard.empty()) leaderboard = GPGSIds::leaderboard_top_scores();
}

void GameCompletionText::OnFirstFrame() {
    transform().SetPosition(kStart);
}

void GameCompletionText::OnFrame() {
    if (!score::bolumTamamenBitti) {
        // Lowering the flag, as score::OnCreate does, arms the report for the next finished level.
        reported_ = false;
        return;
    }
    // A durable write, a log line and two reports belong to the moment the level is finished.
    if (!reported_) {
        reported_ = true;
        additionOfScores();
        // Report() sends totalScore, so the sum has to be made first.
        Report();
    }
    GameCompleted();
}

void GameCompletionText::additionOfScores() {
    engine::Settings& settings = engine::app().settings();
    levelCounter = 0;
    totalScore = 0;
    // Both ends are included: the default of 25 reads 26 keys, "Level0score" to "Level25score",
    // the form in which score::LevelCompleted stores the best scores.
    for (levelCounter = 0; levelCounter <= numberOfLevels; ++levelCounter)
        totalScore += settings.GetInt("Level" + std::to_string(levelCounter) + "score");
    engine::Log::Info("Total score of all levels: " + std::to_string(totalScore));
    settings.SetInt(kTotalKey, totalScore);
}

void GameCompletionText::Report() {
    engine::GameServices& services = engine::GameServices::Of(engine::app());
    if (!services.IsSignedIn()) return;
    services.ReportProgress(gameFinished, 100.0, [](bool) {});
    services.ReportScore(totalScore, leaderboard, [](bool) {});
}

void GameCompletionText::GameCompleted() {
    if (transform().position().y > kLowest)
        transform().Translate(-engine::kUp * (textMoveSpeed * engine::time().deltaTime));
}

}  // namespace game
