/*
 * Runs the pause dialog: showing it activates its entity, and the enable hook then marks the game
 * paused and stops game time. Continue hides it again and undoes both. The back action toggles
 * between these two paths, and the buttons reach their handlers through listeners added at
 * creation.
 */
#include "game/hud/PauseDialog.h"

#include "engine/core/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"

namespace game {
namespace {
// Binds a button to a member function of the dialog. The Ref is tested at click time, so a click
// after the dialog is gone is ignored, and an unset button is skipped.
template <class F>
void ListenTo(const engine::Ref<engine::Button>& button, engine::Ref<PauseDialog> self, F f) {
    if (engine::Button* b = button.get())
        b->onClick += [self, f] {
            if (PauseDialog* d = self.get()) (d->*f)();
        };
}
}  // namespace

// Build index 5 gives "Level 3".
std::string PauseDialog::LevelLabel(int buildIndex) {
    return "Level " + std::to_string(buildIndex - 2);
}

void PauseDialog::OnCreate() {
    gameManager = GameManager::Instance();
    engine::Ref<PauseDialog> self(this);
    ListenTo(continueButton, self, &PauseDialog::OnContinueButtonClick);
    ListenTo(restartButton, self, &PauseDialog::OnRestartButtonClick);
    ListenTo(mainMenuButton, self, &PauseDialog::OnMainMenuButtonClick);
    if (engine::Text* label = levelName.get())
        label->text = LevelLabel(engine::app().activeScene().buildIndex());
}

void PauseDialog::OnEnable() {
    gameManager = GameManager::Instance();
    if (GameManager* m = gameManager.get()) m->SetGameState(GameState::Paused);
    engine::time().timeScale = 0.0f;
}

void PauseDialog::Show() {
    // The dialog starts hidden, so this may run before a manager has been looked up.
    if (!gameManager) gameManager = GameManager::Instance();
    GameManager* m = gameManager.get();
    // In any state but Playing, or with no manager, the dialog stays shut, so it cannot open over
    // a level that has ended.
    if (m && m->GameState == GameState::Playing) entity().SetActive(true);
}

void PauseDialog::OnBack() {
    if (entity().activeSelf())
        OnContinueButtonClick();
    else
        Show();
}

void PauseDialog::OnContinueButtonClick() {
    entity().SetActive(false);
    if (GameManager* m = gameManager.get()) m->SetGameState(GameState::Playing);
    engine::time().timeScale = 1.0f;
}

void PauseDialog::OnRestartButtonClick() {
    // The time scale goes back to 1 before the restart, so the level does not begin frozen.
    engine::time().timeScale = 1.0f;
    if (GameManager* m = gameManager.get()) m->RestartLevel();
}

void PauseDialog::OnMainMenuButtonClick() {
    if (GameManager* m = gameManager.get()) {
        m->SetGameState(GameState::Playing);
        m->ReturnToMenu();
    }
}

}  // namespace game
