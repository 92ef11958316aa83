// Escape (a phone's Back) through the whole game: each scene's own way back, and the main menu's
// quit only while the menu is loaded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/input/ScriptedInput.h"
#include "engine/setup/PlatformSetup.h"
#include "engine/ui/Button.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/core/GameTest.h"
#include "game/core/InputService.h"
#include "game/editor/UIHandler.h"
#include "game/scenes/BuildList.h"

namespace {

using game::Constants;
using game::GameManager;

// Plays the game from its first scene and sends keys through a scripted input. A test starts once
// the main menu is loaded, which counts as the first menu visit.
class BackKey : public GameTest {
protected:
    BackKey() {
        game::UIHandler::ResetClassState();
        engine::AddPlatform(*app);
        game::RegisterScenes(*app);
        // The scripted input wraps the app's Input system, so AddPlatform has to come first.
        keys = std::make_unique<engine::ScriptedInput>(*app->GetSystem<engine::Input>());
        app->LoadScene(0);
        EXPECT_TRUE(InMenu(600));
    }
    // The scripted input was built on the app's Input, so it goes before the base class is torn
    // down.
    ~BackKey() override { keys.reset(); }

    bool InMenu(int frames = 30) {
        return app->RunUntil([&] { return app->activeScene().name() == "Menu"; }, frames);
    }
    void Open(const std::string& scene) {
        app->LoadScene(std::string_view(scene));
        // A failed ASSERT here leaves Open but not the calling test, which carries on.
        ASSERT_TRUE(app->RunUntil([&] { return app->activeScene().name() == scene; }, 30));
        app->RunFrames(3);
    }
    // One frame down and one frame up, so two calls in a row count as two separate presses.
    void Escape() {
        keys->KeyDown(engine::Key::Escape);
        app->StepFrame();
        keys->KeyUp(engine::Key::Escape);
        app->StepFrame();
    }
    // A dialog that is absent and one that is inactive both count as not shown.
    bool PauseShown() {
        engine::Entity* dialog = app->Find("PauseDialog");
        return dialog && dialog->activeInHierarchy();
    }
    // Shows handlers left behind by a closed scene, which would answer Escape along with the
    // current one.
    size_t EscapeHandlers() {
        return game::InputService::Instance()->OnEscapeClick().HandlerCount();
    }

    std::unique_ptr<engine::ScriptedInput> keys;
};

TEST_F(BackKey, InTheMainMenuItQuits) {
    Escape();
    EXPECT_FALSE(app->running());
    EXPECT_EQ(app->settings().GetInt("showInterstitialAd"), 1);
}

TEST_F(BackKey, InALevelItOpensThePauseDialogAndClosesItAgainEvenAfterThreeMenuVisits) {
    // Two rounds plus the visit in the constructor make the three menu visits.
    for (int visit = 0; visit < 2; ++visit) {
        Open("SelectLevel");
        GameManager::Instance()->LoadLevel(Constants::MENU_INDEX);
        ASSERT_TRUE(InMenu());
        app->RunFrames(2);
    }
    EXPECT_EQ(EscapeHandlers(), 1u);  // the menu's own, once, however often it opened
    Open("Level1");
    EXPECT_EQ(EscapeHandlers(), 1u);  // the level's, the menu's gone with its scene

    Escape();
    ASSERT_TRUE(app->running());
    EXPECT_TRUE(PauseShown());
    EXPECT_EQ(GameManager::Instance()->GameState, game::GameState::Paused);
    EXPECT_EQ(app->time().timeScale, 0.0f);

    // Time scale is 0 here, so closing the dialog must work while game time stands still.
    Escape();
    EXPECT_TRUE(app->running());
    EXPECT_FALSE(PauseShown());
    EXPECT_EQ(GameManager::Instance()->GameState, game::GameState::Playing);
    EXPECT_EQ(app->time().timeScale, 1.0f);
    // Quitting from the menu sets this key to 1, so its absence shows that the menu's quit did not
    // run.
    EXPECT_FALSE(app->settings().HasKey("showInterstitialAd"));
}

TEST_F(BackKey, EverySceneLeadsBackTheWayItsButtonDoes) {
    struct Case {
        const char* scene;
        const char* reaches;  // the scene the first Escape opens
    } cases[] = {{"Build Scene", "Menu"},
                 {"Palette Editor", "Menu"},
                 {"SelectLevel", "Menu"},
                 // The classic scenes go to the start scene, which opens the main menu.
                 {"Classic Menu", "Start"},
                 {"Classic Level", "Start"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Open(c.scene);
        ASSERT_TRUE(app->running());
        // The key stays down while the next scene opens, so a menu that took a held key for a new
        // press would quit and fail the checks below.
        keys->KeyDown(engine::Key::Escape);
        app->StepFrame();
        app->StepFrame();  // the load asked for takes effect
        EXPECT_EQ(app->activeScene().name(), c.reaches);
        keys->KeyUp(engine::Key::Escape);
        EXPECT_TRUE(InMenu());
        EXPECT_TRUE(app->running()) << "Escape quit the game";
    }
}

TEST_F(BackKey, TheClassicMenusBackButtonLeadsToTheStartSceneLikeEscape) {
    Open("Classic Menu");
    app->Find("BackButton")->GetComponent<engine::Button>()->Click();
    // One frame is enough after Click, while a key press above needs one frame to be read and
    // another for the load.
    app->StepFrame();
    EXPECT_EQ(app->activeScene().buildIndex(), 0);
    EXPECT_TRUE(InMenu());
}

}  // namespace
