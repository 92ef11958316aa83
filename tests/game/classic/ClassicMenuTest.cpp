// The classic menu's operations, the Escape key's way back and the turning sky.
#include "ClassicTest.h"
#include "engine/audio/AudioListener.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/Overlay.h"
#include "game/classic/backToMenu.h"
#include "game/classic/rotatesky.h"
#include "game/classic/uiObject.h"
#include "game/core/Constants.h"

namespace {

// The classic menu with the scenes it can lead to, most of them empty because a test looks at
// which one was loaded.
class ClassicMenuTest : public ClassicTest {
protected:
    // The start scene and the build list up to the map, the classic menu as a named scene.
    void OpenMenu() {
        // The order of these calls gives the scenes their build indices, with Start at 0, and the
        // menu's operations load by them. The counter shows how often Start was built.
        app->AddScene("Start", [this](engine::Scene&) { ++startsBuilt; });
        app->AddScene("Menu", [](engine::Scene&) {});
        app->AddScene("SelectLevel", [](engine::Scene&) {});
        app->AddScene("Level1", [](engine::Scene&) {});
        Open("Classic Menu", [this](engine::Scene& scene) {
            engine::Entity& e = scene.CreateEntity("uiObject");
            menu = &e.AddComponent<game::uiObject>();
            // Two separate picture objects, so comparing pointers tells which one the button
            // shows.
            menu->soundOn = std::make_shared<engine::Picture>("on", 1, 1, std::vector<uint8_t>(4));
            menu->soundOff =
                std::make_shared<engine::Picture>("off", 1, 1, std::vector<uint8_t>(4));
            menu->volumeButton = &scene.CreateEntity("SoundButton").AddComponent<engine::Image>();
            e.AddComponent<game::backToMenu>();
        });
        manager = game::GameManager::Instance();
        manager->currentLevelIndex = game::Constants::MENU_INDEX;  // as after the start scene
    }
    std::string SceneAfterAFrame() {
        // A requested load takes effect in the next frame, so the name is read after it.
        app->StepFrame();
        return app->activeScene().name();
    }

    game::uiObject* menu = nullptr;
    game::GameManager* manager = nullptr;
    int startsBuilt = 0;
};

TEST_F(ClassicMenuTest, PlayStartsLevelOneOnAFreshInstallAndTheMapAfterIt) {
    OpenMenu();
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(app->settings().GetInt("snowing", -1), 0);
    menu->play();
    EXPECT_EQ(SceneAfterAFrame(), "Level1");
    EXPECT_EQ(manager->currentLevelIndex, game::Constants::FIRST_LEVEL_INDEX);

    // With this key stored the install no longer counts as fresh.
    app->settings().SetInt("Level1", 1);
    app->LoadScene(std::string_view("Classic Menu"));
    app->StepFrame();
    // Loading the menu again built a new uiObject, and `menu` still points at the earlier one.
    app->FindFirst<game::uiObject>()->play();
    EXPECT_EQ(SceneAfterAFrame(), "SelectLevel");
    EXPECT_EQ(manager->currentLevelIndex, game::Constants::LEVEL_SELECT_INDEX);
}

TEST_F(ClassicMenuTest, TheSoundButtonTogglesBetweenFullAndSilent) {
    OpenMenu();
    struct Case {
        float before, after;
        bool showsOn;
    } cases[] = {{0.5f, 1.0f, true}, {1.0f, 0.0f, false}, {0.0f, 1.0f, true}};
    // 0.5 goes up to full, so a partial volume is not treated as "on" and silenced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        engine::AudioListener::SetVolume(c.before);
        menu->soundOnOff();
        EXPECT_EQ(engine::AudioListener::volume(), c.after);
        EXPECT_EQ(menu->volumeButton->picture, c.showsOn ? menu->soundOn : menu->soundOff);
    }
    EXPECT_FALSE(app->settings().HasKey("volume"));
    // The volume is class-wide and Start does not reset it, so it is put back for the tests that
    // follow.
    engine::AudioListener::SetVolume(1.0f);
}

TEST_F(ClassicMenuTest, TheGameServicesScreensOpenOnlyForASignedInPlayer) {
    OpenMenu();
    engine::GameServices& services = engine::GameServices::Of(*app);
    services.SignOut();
    menu->showAchivements();
    menu->showLeaderboard();
    EXPECT_FALSE(services.overlay().visible());
    services.SignIn("Player");
    menu->showAchivements();
    EXPECT_TRUE(services.overlay().visible());
}

TEST_F(ClassicMenuTest, EscapeReturnsToTheStartSceneOncePerPress) {
    OpenMenu();
    finger->KeyDown(engine::Key::Escape);
    // The key stays down across the scene change and must not load the start scene a second time.
    for (int i = 0; i < 20; ++i) app->StepFrame();  // held
    EXPECT_EQ(app->activeScene().buildIndex(), 0);
    EXPECT_EQ(startsBuilt, 1);
    finger->KeyUp(engine::Key::Escape);
    // The release needs a frame of its own for the next KeyDown to count as a new press.
    app->StepFrame();

    app->LoadScene(std::string_view("Classic Menu"));
    app->StepFrame();
    finger->KeyDown(engine::Key::Escape);
    app->RunFrames(3);
    EXPECT_EQ(startsBuilt, 2);
}

TEST_F(ClassicMenuTest, QuittingLeavesTheInterstitialFlag) {
    OpenMenu();
    app->Quit();
    app->StepFrame();
    EXPECT_EQ(app->settings().GetInt("showInterstitialAd"), 1);
}

TEST_F(ClassicMenuTest, TheSkyTurnsAboutItsOwnZAxisByItsRatePerSecond) {
    engine::Entity* sky = nullptr;
    Open("Sky", [&](engine::Scene& scene) {
        sky = &scene.CreateEntity("Sky");
        // Tipped by 90 degrees, the sky's own z axis is no longer the world's, so a turn about the
        // wrong one would show.
        sky->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        sky->AddComponent<game::rotatesky>().rot = 10.0f;
    });
    const engine::Quat start = sky->transform().localRotation();
    app->RunFrames(50);  // one second
    // Multiplying on the right turns about the local axis: 50 frames of 1/50 s at 10 degrees per
    // second make 10 degrees.
    const engine::Quat turned = start * engine::Euler({0.0f, 0.0f, 10.0f});
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(sky->transform().localRotation(), turned)), 1.0f, 1e-6f);
    // A turn of 10 degrees gives cos(5 degrees), about 0.996, while a sky that stood still would
    // give 1.
    EXPECT_LT(std::abs(glm::dot(start, turned)), 0.999f) << "it did turn";
}

}  // namespace
