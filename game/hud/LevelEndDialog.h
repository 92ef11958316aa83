#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/play/GameController.h"

namespace game {

// Shown when the level is over: won (score, best score, ribbon, stars, next level) or lost.
class LevelEndDialog : public engine::Behaviour {
public:
    engine::Ref<engine::Button> nextLevelButton;
    engine::Ref<engine::Button> restartButton;
    engine::Ref<engine::Button> mainMenuButton;
    engine::Ref<engine::Text> levelEndMessageText;
    engine::Ref<GameController> gameController;
    engine::Ref<engine::Entity> ribbon;
    engine::Ref<engine::Entity> stars;
    engine::Ref<GameManager> gameManager;
    // Between the centres of the buttons, which stand in a row centred on the dialog.
    static constexpr float kButtonSpacing = 190.0f;

    static constexpr const char* kFailureMessage = "You'll do better next time!";

    // Opens the dialog in its won or lost form; the buttons it shows are centred as a row.
    void Show(bool success);
    void OnNextLevelButtonClick();
    void OnRestartButtonClick();
    void OnMainMenuButtonClick();

    void OnFirstFrame() override;

    // The win message for a score and a best score.
    static std::string SuccessMessage(int score, int bestScore);

private:
    void CentreButtons();
    GameManager* Manager();
};

}  // namespace game
