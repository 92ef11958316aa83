/*
 * Joins the level's play to its display: on the first frame it subscribes to the events of the
 * game controller, the shot charge and the pause button, and the handlers then pass what they
 * receive to the widgets. A win starts a routine that shows the bonus formula, waits, sends the
 * bonus to the controller, waits again and opens the dialog. The links to the event sources must
 * be set before the first frame, because subscriptions are made only there; widget links are
 * looked up at each use, and a missing one is skipped.
 */
#include "game/hud/GameUIController.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/hud/LevelEndDialog.h"
#include "game/hud/LevelProgressBar.h"
#include "game/hud/LiveItemContent.h"
#include "game/hud/PauseDialog.h"
#include "game/hud/PowerBar.h"
#include "game/play/GameController.h"
#include "game/play/ShotCharge.h"

namespace game {

std::string GameUIController::SuccessFormula(int score, int livesLeft) {
    return std::to_string(score) + " + " + std::to_string(livesLeft) + " x " +
           std::to_string(Constants::REMAINING_LIVE_MULTIPLIER);
}

void GameUIController::OnFirstFrame() {
    // Handlers hold a handle: a callback raised after the HUD is gone does nothing.
    engine::Ref<GameUIController> self(this);
    if (GameController* controller = gameController.get()) {
        controller->OnScoreUpdated += [self](int score) {
            if (self) self->OnScore(score);
        };
        controller->OnProgress += [self](float progress) {
            if (self) self->OnProgress(progress);
        };
        controller->OnGameSuccessWithScore += [self](int score) {
            if (self) self->OnGameSuccess(score);
        };
        controller->OnGameFail += [self] {
            if (self) self->OnGameFail();
        };
    } else {
        engine::Log::Warning("GameUIController on " + entity().name() + " has no gameController");
    }

    if (ShotCharge* charge = shotCharge.get()) {
        charge->OnChargeChanged += [self](float fraction) {
            if (!self) return;
            if (PowerBar* bar = self->powerBar.get()) bar->SetBarProgress(fraction);
        };
    } else {
        engine::Log::Warning("GameUIController on " + entity().name() + " has no shotCharge");
    }
    if (engine::Button* pause = pauseButton.get())
        pause->onClick += [self] {
            if (self) self->OnPauseButtonClicked();
        };

    // Without a manager the analog buttons are chosen. This code only switches controls on, so a
    // ControllerType that is neither of the two gets none activated here.
    GameManager* manager = GameManager::Instance();
    const ControllerType type = manager ? manager->Controller() : ControllerType::Analog;
    if (type == ControllerType::Analog) {
        for (const auto& control : analogControllers)
            if (engine::Entity* e = control.get()) e->SetActive(true);
    } else if (type == ControllerType::Joystick) {
        if (engine::Joystick* stick = joystick.get()) stick->entity().SetActive(true);
    }
}

void GameUIController::OnPauseButtonClicked() {
    if (PauseDialog* dialog = pauseDialog.get()) dialog->Show();
}

void GameUIController::OnScore(int score) {
    if (engine::Text* text = scoreText.get()) text->text = std::to_string(score);
}

void GameUIController::OnProgress(float progress) {
    if (LevelProgressBar* bar = levelProgressBar.get()) bar->SetBarProgress(progress);
}

void GameUIController::OnGameSuccess(int score) {
    // The sequence runs once per level; its handle is kept even after it has ended.
    if (successStarted_) return;
    // Set before the routine starts, so a second success event, even one raised during the start,
    // cannot add the bonus twice.
    successStarted_ = true;
    levelSuccessCoroutine = StartRoutine(LevelSuccessScore(score));
}

void GameUIController::OnGameFail() {
    if (LevelEndDialog* dialog = levelEndDialog.get()) dialog->Show(false);
}

int GameUIController::LivesLeft() const {
    const LiveItemContent* lives = liveItemContent.get();
    return lives ? lives->RemainingLives() : 0;
}

engine::Routine GameUIController::LevelSuccessScore(int score) {
    // With a score of 4200 and two lives left the text reads "4200 + 2 x 1000"; a missing lives
    // row counts as zero lives.
    if (engine::Text* text = scoreText.get()) text->text = SuccessFormula(score, LivesLeft());
    co_await engine::WaitSeconds(kBonusDelaySeconds);
    // Lives are counted again after the wait, and the handles are fetched again, since the objects
    // may have gone meanwhile.
    if (GameController* controller = gameController.get())
        controller->OnScore.Invoke(LivesLeft() * Constants::REMAINING_LIVE_MULTIPLIER);
    co_await engine::WaitSeconds(kDialogDelaySeconds);
    if (LevelEndDialog* dialog = levelEndDialog.get()) dialog->Show(true);
}

}  // namespace game
