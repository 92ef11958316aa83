#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"

namespace game {

// Freezes the level while open; continue, restart or back to the main menu.
class PauseDialog : public engine::Behaviour {
public:
    engine::Ref<engine::Button> continueButton;
    engine::Ref<engine::Button> restartButton;
    engine::Ref<engine::Button> mainMenuButton;
    engine::Ref<engine::Text> levelName;
    engine::Ref<GameManager> gameManager;

    void Show();
    // Back: opens the dialog while playing, closes it (as Continue does) while it is open.
    void OnBack();
    void OnContinueButtonClick();
    void OnRestartButtonClick();
    void OnMainMenuButtonClick();

    void OnCreate() override;
    void OnEnable() override;

    // "Level <n>" for the scene at a build index (the first level is at 3).
    static std::string LevelLabel(int buildIndex);
};

}  // namespace game
