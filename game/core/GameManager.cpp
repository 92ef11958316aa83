/*
 * Drives the play flow by build index: each transition puts the state back to Menu, updates the
 * current index where the target changes, and lets RequestScene load it. Successes, failures and
 * returns to the menu all add to one count, which CheckAd compares with the ad period. The manager
 * survives scene loads, so the index and the count carry over from level to level.
 */
#include "game/core/GameManager.h"

#include "game/core/AdManager.h"
#include "game/core/Constants.h"
#include "game/core/GameAnalytics.h"

namespace game {

void GameManager::OnCreate() {
    GameState = game::GameState::Menu;
    engine::app().DontDestroyOnLoad(entity());
    engine::Settings& settings = engine::app().settings();
    if (settings.HasKey(Constants::UNLOCKED_LEVEL_COUNT_KEY))
        unlockedLevelCount = settings.GetInt(Constants::UNLOCKED_LEVEL_COUNT_KEY);
    // Handlers hold a handle, not the manager: they are safe after the manager is gone.
    engine::Ref<GameManager> self(this);
    OnLevelSuccess += [self] {
        if (self) self->OnSuccessLevel();
    };
    OnLevelFail += [self] {
        if (self) self->OnFailLevel();
    };
}

void GameManager::OnFirstFrame() {
    adManager = AdManager::Instance();
    // Index 0 means no level was chosen yet; the step to 1 loads the menu.
    if (currentLevelIndex == 0) LoadNextLevel();
}

void GameManager::SetController(ControllerType type) {
    controllerType = type;
    engine::Settings& settings = engine::app().settings();
    if (type == ControllerType::Joystick) {
        // Both toggles are written together, so that exactly one of them is 1.
        settings.SetInt(Constants::JOYSTICK_TOGGLE, 1);
        settings.SetInt(Constants::ANALOG_TOGGLE, 0);
    } else if (type == ControllerType::Analog) {
        settings.SetInt(Constants::ANALOG_TOGGLE, 1);
        settings.SetInt(Constants::JOYSTICK_TOGGLE, 0);
    }
}

// Past the last level there is no scene: the main menu answers, with a warning.
void GameManager::RequestScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= engine::app().sceneCount()) {
        engine::Log::Warning("There is no scene with build index " + std::to_string(buildIndex) +
                             "; loading the main menu instead");
        // The index is reset too, so that a later restart or next level does not start from the
        // missing scene.
        currentLevelIndex = Constants::MENU_INDEX;
        buildIndex = Constants::MENU_INDEX;
    }
    engine::app().LoadScene(buildIndex);
}

void GameManager::LoadLevel(int buildIndex) {
    currentLevelIndex = buildIndex;
    GameState = game::GameState::Menu;
    RequestScene(buildIndex);
}

void GameManager::LoadNextLevel() {
    GameState = game::GameState::Menu;
    currentLevelIndex += 1;
    // The value logged is a build index, not a level number: the first level is reported as 3.
    LogGameProgress(currentLevelIndex);
    RequestScene(currentLevelIndex);
}

void GameManager::RestartLevel() {
    GameState = game::GameState::Menu;
    RequestScene(currentLevelIndex);
}

void GameManager::ReturnToMenu() {
    playedLevelCountBeforeAd += 1;
    CheckAd();
    GameState = game::GameState::Menu;
    currentLevelIndex = Constants::MENU_INDEX;
    RequestScene(Constants::MENU_INDEX);
}

void GameManager::OnSuccessLevel() {
    playedLevelCountBeforeAd += 1;
    CheckAd();
}

void GameManager::OnFailLevel() {
    playedLevelCountBeforeAd += 1;
    CheckAd();
}

void GameManager::CheckAd() {
    // Counts 1 to 3 return here; the fourth asks for an ad and starts again from 0, even when
    // there is no ad manager.
    if (playedLevelCountBeforeAd < Constants::INTERSTITIAL_AD_PERIOD) return;
    if (AdManager* ads = adManager.get()) ads->ShowInterstitialAd();
    playedLevelCountBeforeAd = 0;
}

}  // namespace game
