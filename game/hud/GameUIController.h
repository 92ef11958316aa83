#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "game/hud/LevelEndDialog.h"
#include "game/hud/LevelProgressBar.h"
#include "game/hud/LiveItemContent.h"
#include "game/hud/PauseDialog.h"
#include "game/hud/PowerBar.h"
#include "game/play/GameController.h"
#include "game/play/ShotCharge.h"

namespace game {

// The level's heads-up display: score, progress, the shot charge on the power bar, the success
// sequence with the life bonus, the level-end dialog and the pause button.
class GameUIController : public engine::Behaviour {
public:
    engine::Ref<engine::Text> scoreText;
    engine::Ref<LiveItemContent> liveItemContent;
    engine::Ref<LevelProgressBar> levelProgressBar;
    engine::Ref<PowerBar> powerBar;
    engine::Ref<LevelEndDialog> levelEndDialog;
    engine::Ref<PauseDialog> pauseDialog;
    engine::Ref<engine::Joystick> joystick;
    std::vector<engine::Ref<engine::Entity>> analogControllers;
    engine::Ref<ShotCharge> shotCharge;
    engine::Ref<engine::Button> pauseButton;
    engine::Ref<GameController> gameController;
    engine::RoutineHandle levelSuccessCoroutine;

    static constexpr double kBonusDelaySeconds = 3.0;
    static constexpr double kDialogDelaySeconds = 1.0;

    void OnPauseButtonClicked();
    void OnScore(int score);
    void OnProgress(float progress);
    void OnGameSuccess(int score);
    void OnGameFail();
    engine::Routine LevelSuccessScore(int score);

    void OnFirstFrame() override;

    // The success formula: "<score> + <lives> x 1000".
    static std::string SuccessFormula(int score, int livesLeft);

private:
    int LivesLeft() const;
    bool successStarted_ = false;
};

}  // namespace game
