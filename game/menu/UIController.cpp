/*
 * Connects the main menu's buttons, slider and toggles to its methods at the first frame, then
 * applies the saved choice of controls. The methods mostly pass the request on: level loads to the
 * game manager, the volume to the audio listener, achievements and leaderboards to the game
 * services, and store pages to PublisherSettings. The two control toggles work as one switch, so a
 * change to either sets the controller type and both toggles.
 */
#include "game/menu/UIController.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/GameServices.h"
#include "game/core/Constants.h"
#include "game/core/PublisherSettings.h"

namespace game {

namespace {

void QuitApplication() {
    engine::app().Quit();
}

}  // namespace

void UIController::OnFirstFrame() {
    gameManager = GameManager::Instance();
    inputService = InputService::Instance();

    // The callback does not need the menu; OnDestroyed cancels the subscription, so that Escape
    // stops quitting once the menu is gone.
    escape_.Subscribe(&QuitApplication);

    // Listeners hold a handle to the menu, never the menu itself.
    engine::Ref<UIController> self(this);
    // A button that is not set costs only a warning, and the rest still get bound. The action is
    // copied into the listener, because this function has returned by the time of a click.
    auto bind = [&](const engine::Ref<engine::Button>& button, const char* what,
                    std::function<void(UIController&)> action) {
        if (!button) {
            engine::Log::Warning(std::string("Main menu: no ") + what + " button set");
            return;
        }
        button->onClick.Add([self, action] {
            if (UIController* menu = self.get()) action(*menu);
        });
    };
    bind(playButton, "play", [](UIController& m) { m.Play(); });
    bind(buildButton, "build", [](UIController& m) { m.Build(); });
    bind(quitButton, "quit", [](UIController& m) { m.OnEscape(); });
    // A browser page cannot end: there is nothing to quit to.
    if (quitButton && !engine::app().config().canQuit) quitButton->entity().SetActive(false);
    bind(settingsButton, "settings", [](UIController& m) { m.OnSettingsOpen(); });
    bind(settingsCloseButton, "settings close", [](UIController& m) {
        if (m.settingsPanel) m.settingsPanel->SetActive(false);
    });
    bind(privacyButton, "privacy", [](UIController& m) {
        if (m.privacyPanel) m.privacyPanel->SetActive(true);
    });

    if (!volumeSlider) engine::Log::Warning("Main menu: no volume slider set");
    if (!joystickToggle || !analogToggle)
        engine::Log::Warning("Main menu: a control toggle is not set");
    if (volumeSlider)
        volumeSlider->onValueChanged.Add([self](float v) {
            if (UIController* menu = self.get()) menu->OnVolumeChange(v);
        });
    if (joystickToggle)
        joystickToggle->onValueChanged.Add([self](bool on) {
            if (UIController* menu = self.get()) menu->OnJoystickToggle(on);
        });
    if (analogToggle)
        analogToggle->onValueChanged.Add([self](bool on) {
            if (UIController* menu = self.get()) menu->OnAnalogToggle(on);
        });

    // The joystick is the default and wins when both keys hold 1.
    engine::Settings& settings = engine::app().settings();
    // The saved choice goes through the same handlers as a click, so that the controller type and
    // both toggles agree from the start.
    if (settings.HasKey(Constants::JOYSTICK_TOGGLE) &&
        settings.GetInt(Constants::JOYSTICK_TOGGLE) == 1)
        OnJoystickToggle(true);
    else if (settings.HasKey(Constants::ANALOG_TOGGLE) &&
             settings.GetInt(Constants::ANALOG_TOGGLE) == 1)
        OnAnalogToggle(true);
    else
        OnJoystickToggle(true);
}

void UIController::OnDestroyed() {
    escape_.Cancel();
}

void UIController::OnAppQuit() {
    engine::app().settings().SetInt(SHOW_INTERSTITIAL_AD_KEY, 1);
}

// Looks the manager up again while the handle is empty, so one that was not there at the first
// frame can still be found. The result can be null, and callers must check it.
GameManager* UIController::Manager() {
    if (!gameManager) gameManager = GameManager::Instance();
    return gameManager.get();
}

// Switching the joystick off selects the analog control, so one of the two is in force either way.
void UIController::OnJoystickToggle(bool isToggle) {
    if (GameManager* gm = Manager())
        gm->SetController(isToggle ? ControllerType::Joystick : ControllerType::Analog);
    // Setting the toggles without notice keeps their listeners from calling these handlers again.
    if (analogToggle) analogToggle->SetIsOnWithoutNotify(!isToggle);
    if (joystickToggle) joystickToggle->SetIsOnWithoutNotify(isToggle);
}

void UIController::OnAnalogToggle(bool isToggle) {
    if (GameManager* gm = Manager())
        gm->SetController(isToggle ? ControllerType::Analog : ControllerType::Joystick);
    if (joystickToggle) joystickToggle->SetIsOnWithoutNotify(!isToggle);
    if (analogToggle) analogToggle->SetIsOnWithoutNotify(isToggle);
}

// A zero under "Level1" starts the first level directly; another value opens the level selection.
// Without a manager the press does nothing.
void UIController::Play() {
    GameManager* gm = Manager();
    if (!gm) return;
    if (engine::app().settings().GetInt("Level1") != 0)
        gm->LoadLevel(Constants::LEVEL_SELECT_INDEX);
    else
        gm->LoadLevel(Constants::FIRST_LEVEL_INDEX);
}

void UIController::Build() {
    // Goes through the app by scene name, so it works without a game manager.
    engine::app().LoadScene(std::string_view(BUILD_SCENE_NAME));
}

void UIController::OnEscape() {
    QuitApplication();
}

void UIController::OnSettingsOpen() {
    if (settingsPanel) settingsPanel->SetActive(true);
    // The slider is read afresh from the audio listener at each opening, so it also shows a volume
    // that was changed elsewhere.
    if (volumeSlider) volumeSlider->SetValue(engine::AudioListener::volume());
}

void UIController::OnVolumeChange(float value) {
    engine::AudioListener::SetVolume(value);
}

// Without a signed-in player the press does nothing.
void UIController::ShowAchivements() {
    engine::GameServices& services = engine::GameServices::Of(engine::app());
    if (services.IsSignedIn()) services.ShowAchievementsUI();
}

void UIController::ShowLeaderboard() {
    engine::GameServices& services = engine::GameServices::Of(engine::app());
    if (services.IsSignedIn()) services.ShowLeaderboardUI();
}

void UIController::GetOrvel() {
    PublisherSettings::OpenStorePage("GetOrvel");
}
void UIController::GetKelbo() {
    PublisherSettings::OpenStorePage("GetKelbo");
}
void UIController::GetWendrix() {
    PublisherSettings::OpenStorePage("GetWendrix");
}
void UIController::GetPlimo() {
    PublisherSettings::OpenStorePage("GetPlimo");
}

}  // namespace game
