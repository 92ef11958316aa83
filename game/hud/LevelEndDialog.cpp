/*
 * Opens the end-of-level dialog in its won or lost form and passes its buttons' clicks to the
 * GameManager. Show first switches the parts that only a win has, then activates the dialog, then
 * lays out the visible buttons, and last writes the message. The click handlers are attached on
 * the first frame, so the button links must be set by then.
 */
#include "game/hud/LevelEndDialog.h"

#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/ProgressService.h"
#include "game/play/GameController.h"

namespace game {
namespace {
template <class F>
void ListenTo(const engine::Ref<engine::Button>& button, engine::Ref<LevelEndDialog> self, F f) {
    // The lambda keeps a copy of the handle and of the member pointer, so a click after the dialog
    // is destroyed finds null and does nothing.
    if (engine::Button* b = button.get())
        b->onClick += [self, f] {
            if (LevelEndDialog* d = self.get()) (d->*f)();
        };
}

void SetActive(const engine::Ref<engine::Entity>& e, bool active) {
    if (engine::Entity* entity = e.get()) entity->SetActive(active);
}
}  // namespace

std::string LevelEndDialog::SuccessMessage(int score, int bestScore) {
    return "Level Complete!\nYour Score: " + std::to_string(score) +
           "\nYour Best Score: " + std::to_string(bestScore);
}

void LevelEndDialog::OnFirstFrame() {
    gameManager = GameManager::Instance();
    engine::Ref<LevelEndDialog> self(this);
    ListenTo(nextLevelButton, self, &LevelEndDialog::OnNextLevelButtonClick);
    ListenTo(restartButton, self, &LevelEndDialog::OnRestartButtonClick);
    ListenTo(mainMenuButton, self, &LevelEndDialog::OnMainMenuButtonClick);
}

void LevelEndDialog::Show(bool success) {
    // This must come before CentreButtons, which picks the buttons by their own active flag:
    // normally a loss leaves two and a win three.
    if (engine::Button* next = nextLevelButton.get()) next->entity().SetActive(success);
    SetActive(ribbon, success);
    SetActive(stars, success);
    entity().SetActive(true);
    CentreButtons();

    engine::Text* message = levelEndMessageText.get();
    if (!message) {
        engine::Log::Warning("LevelEndDialog on " + entity().name() +
                             " has no levelEndMessageText");
        return;
    }
    if (!success) {
        message->text = kFailureMessage;
        return;
    }
    // Without a controller the score reads 0; the best score is looked up under the active scene's
    // name.
    const int score = gameController ? gameController->LevelScore() : 0;
    const int best = ProgressService::GetLevelScore(engine::app().activeScene().name());
    message->text = SuccessMessage(score, best);
}

void LevelEndDialog::CentreButtons() {
    std::vector<engine::RectTransform*> shown;
    for (const auto& ref : {mainMenuButton, restartButton, nextLevelButton})
        if (engine::Button* b = ref.get(); b && b->entity().activeSelf())
            if (auto* rect = b->entity().GetComponent<engine::RectTransform>())
                shown.push_back(rect);
    // Two buttons land at -95 and 95, three at -190, 0 and 190. With none shown the loop does not
    // run.
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->anchoredPosition.x = kButtonSpacing * (float(i) - float(shown.size() - 1) * 0.5f);
}

// A button pressed before the dialog's first frame still reaches the manager.
GameManager* LevelEndDialog::Manager() {
    if (!gameManager) gameManager = GameManager::Instance();
    return gameManager.get();
}

void LevelEndDialog::OnNextLevelButtonClick() {
    if (GameManager* m = Manager()) m->LoadNextLevel();
}

void LevelEndDialog::OnRestartButtonClick() {
    if (GameManager* m = Manager()) m->RestartLevel();
}

void LevelEndDialog::OnMainMenuButtonClick() {
    if (GameManager* m = Manager()) m->ReturnToMenu();
}

}  // namespace game
