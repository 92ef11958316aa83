#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/core/BackKey.h"
#include "game/core/GameManager.h"
#include "game/core/InputService.h"

namespace game {

// The main menu: play, build, game-services screens, promoted games, settings and quit.
class UIController : public engine::Behaviour {
public:
    static constexpr const char* SHOW_INTERSTITIAL_AD_KEY = "showInterstitialAd";
    static constexpr const char* BUILD_SCENE_NAME = "Build Scene";

    engine::Ref<engine::Button> playButton;
    engine::Ref<engine::Button> buildButton;
    engine::Ref<engine::Button> achievementsButton;  // bound to ShowAchivements by the scene
    engine::Ref<engine::Button> leaderboardsButton;  // bound to ShowLeaderboard by the scene
    engine::Ref<engine::Button> quitButton;
    engine::Ref<engine::Button> settingsButton;
    engine::Ref<engine::Button> settingsCloseButton;
    engine::Ref<engine::Button> privacyButton;
    engine::Ref<engine::Slider> volumeSlider;
    engine::Ref<engine::Entity> settingsPanel;
    engine::Ref<engine::Entity> privacyPanel;
    engine::Ref<engine::Toggle> joystickToggle;
    engine::Ref<engine::Toggle> analogToggle;
    // The service is reached through its IInputService side; the handle keeps it safe to hold.
    engine::Ref<InputService> inputService;
    engine::Ref<GameManager> gameManager;
    bool muteOn = false;

    void OnFirstFrame() override;
    void OnDestroyed() override;
    void OnAppQuit() override;

    void Play();
    void Build();
    void OnEscape();
    void OnSettingsOpen();
    void OnVolumeChange(float value);
    void OnJoystickToggle(bool isToggle);
    void OnAnalogToggle(bool isToggle);
    void ShowAchivements();
    void ShowLeaderboard();
    void GetOrvel();
    void GetKelbo();
    void GetWendrix();
    void GetPlimo();

private:
    GameManager* Manager();
    // Escape quits while the menu is loaded, and only then.
    EscapeSubscription escape_;
};

}  // namespace game
