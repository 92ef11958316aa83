/*
 * Sets up and judges one classic round through class-wide state shared with bomb, pointsystem and
 * score. The first frame fixes the full score, refills the balls and starts score's two waiting
 * routines. Each later frame compares score::RoundPoints() with the winning share, then checks for
 * fallen blocks, and only then runs the clock for spent balls. The flags it raises on score are
 * what the waiting routines and the world texts react to.
 */
#include "game/classic/ClassicRound.h"

#include <algorithm>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/classic/bomb.h"
#include "game/classic/pointsystem.h"
#include "game/core/Constants.h"
#include "game/core/Tags.h"

namespace game {

void ClassicRound::OnFirstFrame() {
    if (blocks.empty())
        for (engine::Entity* e : engine::app().FindAllWithTag(tags::kBlock)) blocks.emplace_back(e);
    // With twelve blocks the full score is 504 and the win needs 201.6 points, so the fifth fallen
    // block (210) wins.
    score::maxScore =
        static_cast<float>(Constants::SCORE_MULTIPLIER * static_cast<int>(blocks.size()));
    bomb::remainingBalls = bomb::kBallsPerRound;
    if (score* s = levelScore.get()) {
        s->StartRoutine(s->WaitForWin());
        s->StartRoutine(s->WaitForLose());
    } else {
        engine::Log::Warning("ClassicRound on " + entity().name() +
                             " has no score: the round cannot end");
    }
}

// A block that no longer exists counts as fallen, as does one that pointsystem has retagged. An
// empty list gives false, so a round without blocks is never completely finished.
bool ClassicRound::AllFallen() const {
    for (const auto& ref : blocks)
        if (engine::Entity* block = ref.get(); block && block->CompareTag(tags::kBlock))
            return false;
    return !blocks.empty();
}

void ClassicRound::OnFrame() {
    if (engine::Text* text = ballsText.get())
        text->text = "Balls: " + std::to_string(std::max(bomb::remainingBalls, 0));
    if (score::bolumKaybedildi) return;  // the round is over
    const float winAt = Constants::LEVEL_WIN_PERCENTAGE * score::maxScore;
    // The win is tested before the clock below, so points that arrive in the frame the delay runs
    // out still win. The bolumBitti test makes Win() run once a round.
    if (!score::bolumBitti && score::maxScore > 0.0f &&
        static_cast<float>(score::RoundPoints()) >= winAt)
        Win();
    // This stays ahead of the return for a won round because the last blocks may fall after the
    // win.
    if (!score::bolumTamamenBitti && AllFallen()) score::bolumTamamenBitti = true;
    if (score::bolumBitti) return;

    if (bomb::remainingBalls > 0) {
        ballsSpentAt_ = -1.0;
        return;
    }
    const double now = engine::time().time;
    // A negative value means the clock is not running; the first frame without balls starts it.
    if (ballsSpentAt_ < 0.0) ballsSpentAt_ = now;
    if (now - ballsSpentAt_ >= kLoseDelaySeconds) score::bolumKaybedildi = true;
}

void ClassicRound::Win() {
    // The flag goes up even without a score object, so the world texts still see the win.
    score::bolumBitti = true;
    score* s = levelScore.get();
    if (!s) return;
    if (engine::Entity* text = s->levelWonTextObject.get()) text->SetActive(true);
    if (engine::Text* label = s->levelWonText.get()) label->text = kWonMessage;
    s->LevelCompleted();
}

}  // namespace game
