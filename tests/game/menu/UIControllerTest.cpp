/*
 * Plays the main menu as a user would, by taps, keys and stored settings, and checks the scene,
 * the settings store and the manager singletons that result. MainMenu gives typed access to the
 * toggles and settings, and ControlChoice runs one check over a table of stored key pairs. Values
 * a test plants go into the settings before StartRun, because the menu picks its control scheme as
 * it opens. Where a test needs a second app, it clears the managers' class state, destroys the old
 * app and only then builds the next one.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "MenuTest.h"
#include "engine/audio/AudioListener.h"
#include "engine/platform/GameServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/core/PublisherSettings.h"
#include "game/menu/UIController.h"

using namespace game;

namespace {

// One row of the start-up table: what the settings hold beforehand and which control must come
// out. Absent and 0 are separate inputs, so -1 stands for a key that is not written at all.
struct StoredChoice {
    const char* name;
    int joystickKey;  // -1: absent
    int analogKey;    // -1: absent
    bool joystickChosen;
};

class MainMenu : public MenuTest {
protected:
    // Skipping negative values keeps the key missing instead of storing -1, so the first-start
    // path is really taken.
    void Store(const char* key, int value) {
        if (value >= 0) app->settings().SetInt(key, value);
    }
    engine::Toggle* JoystickToggle() { return Get<engine::Toggle>("JoystickToggle"); }
    engine::Toggle* AnalogToggle() { return Get<engine::Toggle>("AnalogToggle"); }
    engine::Settings& settings() { return app->settings(); }
    // The choice lives in three places that have to agree: the two toggles, their two settings
    // keys and the manager's controllerType. The ASSERT returns from this helper only, so a
    // missing toggle fails the test but the caller runs on.
    void ExpectJoystick(bool on) {
        ASSERT_NE(JoystickToggle(), nullptr);
        EXPECT_EQ(JoystickToggle()->isOn(), on);
        EXPECT_EQ(AnalogToggle()->isOn(), !on);
        EXPECT_EQ(settings().GetInt("JoystickToggle"), on ? 1 : 0);
        EXPECT_EQ(settings().GetInt("AnalogToggle"), on ? 0 : 1);
        EXPECT_EQ(GameManager::Instance()->controllerType,
                  on ? ControllerType::Joystick : ControllerType::Analog);
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoredChoice; without it a failure would print the struct's raw bytes.
void PrintTo(const StoredChoice& c, std::ostream* os) {
    *os << c.name;
}

// The fixture and the parameter come from separate bases, which lets a TEST_P use the helpers of
// MainMenu.
class ControlChoice : public MainMenu, public ::testing::WithParamInterface<StoredChoice> {};

}  // namespace

TEST_P(ControlChoice, IsRestoredWhenTheMenuOpens) {
    const StoredChoice& c = GetParam();
    Store("JoystickToggle", c.joystickKey);
    Store("AnalogToggle", c.analogKey);
    StartRun();
    ExpectJoystick(c.joystickChosen);
}

// The rows fit one rule: a joystick key of exactly 1 wins, otherwise an analog key of exactly 1
// wins, otherwise the joystick is the default. So {2, 1} gives analog because 2 does not count as
// on, while {7, 7} and {0, 0} both fall through to the joystick.
INSTANTIATE_TEST_SUITE_P(Keys, ControlChoice,
                         ::testing::Values(StoredChoice{"FirstStart", -1, -1, true},
                                           StoredChoice{"StoredAnalog", 0, 1, false},
                                           StoredChoice{"OnlyAnalogKey", -1, 1, false},
                                           StoredChoice{"BothKeysSet", 1, 1, true},
                                           StoredChoice{"BothKeysOff", 0, 0, true},
                                           StoredChoice{"OddJoystickValue", 2, 1, false},
                                           StoredChoice{"OddValuesOnly", 7, 7, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenu, TurningOneToggleOffChoosesTheOtherControl) {
    StartRun();
    Tap("SettingsButton");
    ExpectJoystick(true);
    Tap("JoystickToggle");  // off: the buttons take over
    ExpectJoystick(false);
    Tap("AnalogToggle");  // off: back to the joystick
    ExpectJoystick(true);
    // Showing a toggle's state from the menu raises no change of its own.
    JoystickToggle()->SetIsOn(false);
    // A change made from code has the same outcome as a tap: the other toggle goes on and the
    // stored keys and the manager follow. If setting the other toggle raised a change as well, the
    // choice could flip back.
    ExpectJoystick(false);
}

// With Level1 absent or 0, Play goes straight to scene index 3; the stored values 1 and 2 both
// lead to index 2.
TEST_F(MainMenu, PlayGoesToTheFirstLevelUntilItIsUnlocked) {
    struct Case {
        int level1;  // -1: absent
        int expectedIndex;
    };
    for (Case c : {Case{-1, 3}, Case{0, 3}, Case{1, 2}, Case{2, 2}}) {
        SCOPED_TRACE(c.level1);
        // Each round has to begin like a new process, and state kept by the classes themselves
        // does not go away with the app object.
        GameManager::ResetClassState();
        InputService::ResetClassState();
        AdManager::ResetClassState();
        app.reset();
        engine::AppConfig config;
        // A folder for each round, "0" for the absent key up to "3" for the value 2, so no round
        // reads settings that an earlier one wrote.
        config.dataDir = (dir.path() / std::to_string(c.level1 + 1)).string();
        app = std::make_unique<engine::App>(config);
        engine::AddInputAndUiSystems(*app);
        // The scripted finger is bound to one app's Input, so a new app needs a new finger before
        // anything can be tapped.
        finger = std::make_unique<engine::ScriptedInput>(*app->GetSystem<engine::Input>());
        Store("Level1", c.level1);
        StartRun();
        Tap("PlayButton");
        EXPECT_TRUE(ReachScene(c.expectedIndex));
        EXPECT_EQ(GameManager::Instance()->currentLevelIndex, c.expectedIndex);
    }
}

TEST_F(MainMenu, TheVolumeFollowsTheSliderAndIsShownOnReopening) {
    StartRun();
    Tap("SettingsButton");
    EXPECT_TRUE(Named("SettingsPanel")->activeSelf());
    auto* slider = Get<engine::Slider>("VolumeSlider");
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value(), engine::AudioListener::volume());
    slider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.25f);
    Tap("SettingsCloseButton");
    EXPECT_FALSE(Named("SettingsPanel")->activeSelf());
    engine::AudioListener::SetVolume(0.6f);  // changed elsewhere while the panel was closed
    Tap("SettingsButton");
    // Opening the panel reads the listener again; a slider that kept its own last value would
    // still show 0.25.
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    EXPECT_FALSE(settings().HasKey("volume"));
}

// The listener's volume is static and outlives the app, so the 0.25 would leak into the next one
// unless building an App put it back.
TEST_F(MainMenu, AFreshAppStartsAtThePlatformVolume) {
    StartRun();
    const float start = engine::AudioListener::volume();
    engine::AudioListener::SetVolume(0.25f);
    GameManager::ResetClassState();
    InputService::ResetClassState();
    AdManager::ResetClassState();
    app.reset();
    engine::AppConfig config;
    // The data folder is kept on purpose: a volume saved by the first app would show up here. No
    // menu is started either, so constructing the App has to be enough.
    config.dataDir = dir.str();
    app = std::make_unique<engine::App>(config);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), start);
}

TEST_F(MainMenu, PrivacyPanelOpensFromTheSettingsAndCloses) {
    StartRun();
    EXPECT_FALSE(Named("PrivacyPanel")->activeSelf());
    Tap("SettingsButton");
    Tap("PrivacyButton");
    EXPECT_TRUE(Named("PrivacyPanel")->activeSelf());
    Tap("PrivacyCloseButton");
    EXPECT_FALSE(Named("PrivacyPanel")->activeSelf());
}

TEST_F(MainMenu, EscapeQuitsAndStoresTheAdFlag) {
    StartRun();
    // The flag is missing while the menu runs, which proves that quitting is what writes it below.
    EXPECT_FALSE(settings().HasKey("showInterstitialAd"));
    Key(engine::Key::Escape);
    EXPECT_FALSE(app->running());
    EXPECT_EQ(settings().GetInt("showInterstitialAd"), 1);
}

// The button has to end like Escape, with the app stopped and the flag stored.
TEST_F(MainMenu, QuitButtonQuits) {
    StartRun();
    Tap("QuitButton", 0);
    EXPECT_FALSE(app->running());
    EXPECT_EQ(settings().GetInt("showInterstitialAd"), 1);
}

TEST_F(MainMenu, ItsEscapeHandlerLeavesWithTheMenu) {
    StartRun();
    // Two visits of the menu: one handler while it is loaded, none once it is gone.
    GameManager::Instance()->LoadLevel(Constants::LEVEL_SELECT_INDEX);
    ASSERT_TRUE(ReachScene(Constants::LEVEL_SELECT_INDEX));
    GameManager::Instance()->LoadLevel(Constants::MENU_INDEX);
    ASSERT_TRUE(ReachScene(Constants::MENU_INDEX));
    app->RunFrames(2);
    // A handler left over from the first visit would make this 2, and one Escape would then be
    // handled twice.
    EXPECT_EQ(InputService::Instance()->OnEscapeClick().HandlerCount(), 1u);
    GameManager::Instance()->LoadLevel(Constants::FIRST_LEVEL_INDEX);
    ASSERT_TRUE(ReachScene(Constants::FIRST_LEVEL_INDEX));
    app->RunFrames(2);
    EXPECT_EQ(InputService::Instance()->OnEscapeClick().HandlerCount(), 0u);
    // With no handler left, Escape in a level neither stops the app nor writes the flag.
    Key(engine::Key::Escape);
    EXPECT_TRUE(app->running());
    EXPECT_FALSE(settings().HasKey("showInterstitialAd"));
}

TEST_F(MainMenu, BuildOpensTheBuildSceneWhichLeadsBack) {
    StartRun();
    Tap("BuildButton");
    ASSERT_TRUE(app->RunUntil([&] { return app->activeScene().name() == "Build Scene"; }, 5));
    EXPECT_EQ(GameManager::Instance()->currentLevelIndex, Constants::MENU_INDEX);  // loaded by name
    Tap("MenuButton");
    EXPECT_TRUE(ReachScene(Constants::MENU_INDEX));
}

TEST_F(MainMenu, GameServicesScreensOpenOnlyWhenSignedIn) {
    StartRun();
    auto& services = engine::GameServices::Of(*app);
    Tap("AchievementsButton");
    EXPECT_TRUE(services.overlay().visible());
    EXPECT_EQ(services.overlay().title(), engine::GameServices::kAchievementsTitle);
    // Closed before the next tap, or the visibility check after it could pass on the overlay still
    // open from the achievements.
    services.overlay().Close();
    Tap("LeaderboardButton");
    EXPECT_TRUE(services.overlay().visible());
    EXPECT_EQ(services.overlay().title(), engine::GameServices::kLeaderboardTitle);
    services.overlay().Close();

    services.SignOut();
    // Cleared after signing out, so lines logged up to then do not count against the two taps.
    engine::Log::ClearCapture();
    Tap("AchievementsButton");
    Tap("LeaderboardButton");
    EXPECT_FALSE(services.overlay().visible());
    EXPECT_TRUE(engine::Log::Captured().empty());  // nothing asked, so nothing refused
}

TEST_F(MainMenu, PromotedGameButtonsOpenTheirStorePages) {
    // "true" is the standard command that does nothing and succeeds, so the taps start no browser.
    // It is set before the run begins.
    setenv("TOPPLE_URL_OPENER", "true", 1);
    StartRun();
    const auto& config = game::PublisherSettings::Current();
    std::vector<std::string> expected;
    // One name yields both the widget and the settings entry, as in "OrvelButton" and "GetOrvel".
    // The addresses are compared as a list, so the order of the taps matters too.
    for (const char* game : {"Orvel", "Kelbo", "Wendrix", "Plimo"}) {
        Tap(std::string(game) + "Button");
        expected.push_back(config.StoreAddress(std::string("Get") + game));
    }
    EXPECT_EQ(app->services().openedUrls(), expected);
    // rfind with position 0 can match only at the start, which makes it a prefix test that accepts
    // both http and https.
    for (const std::string& url : expected) EXPECT_EQ(url.rfind("http", 0), 0u) << url;
}

TEST_F(MainMenu, AnOpenDialogKeepsTapsOffTheMenuBehindIt) {
    StartRun();
    for (const char* opener : {"SettingsButton", "HowToPlayButton"}) {
        SCOPED_TRACE(opener);
        Tap(opener);
        // Both taps aim at buttons behind the open dialog. One that got through would either
        // change the scene or stop the app, and the two checks below cover these.
        Tap("PlayButton", 3);
        Tap("QuitButton");
        EXPECT_TRUE(app->running());
        EXPECT_EQ(app->activeScene().buildIndex(), Constants::MENU_INDEX);
        Tap(std::string(opener) == "SettingsButton" ? "SettingsCloseButton"
                                                    : "HowToPlayCloseButton");
    }
    // With both dialogs closed the same button works again, so it was the dialog that held the
    // taps off and not a dead button.
    Tap("PlayButton");
    EXPECT_TRUE(ReachScene(Constants::FIRST_LEVEL_INDEX));
}
