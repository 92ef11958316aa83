/*
 * Checks the level-end and pause dialogs inside a loaded level, by showing them or clicking their
 * buttons and then reading back texts, visible parts, game state, time scale and the active scene.
 * The level must be loaded before end() or pause() is used, since both dereference handles held in
 * the shared level fixture. A click that changes scene is followed by SceneAfterFrame, which steps
 * the one frame the load needs. Tests that loop over cases call Restart first, so that no case
 * inherits the scene or time scale the last one left.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/hud/LevelEndDialog.h"
#include "game/hud/PauseDialog.h"
#include "game/play/GameController.h"
#include "game/play/LevelFixture.h"

using game::GameState;

class DialogsTest : public LevelTest {
protected:
    game::LevelEndDialog& end() { return *level.hud.levelEndDialog; }
    game::PauseDialog& pause() { return *level.hud.pauseDialog; }
    // The build index of the scene that is loaded once the frame has begun.
    int SceneAfterFrame() {
        app->StepFrame();
        return app->activeScene().buildIndex();
    }
};

TEST_F(DialogsTest, TheWinMessageHasTheScoreAndTheBestScoreOnThreeLines) {
    LoadFullLevel();
    // The stored best is higher than this level's score, so the two numbers differ and a message
    // that mixed them up would fail.
    app->settings().SetInt("Level1score", 15000);
    level.play.gameController->levelScore = 12600;
    end().Show(true);
    EXPECT_TRUE(end().entity().activeSelf());
    EXPECT_EQ(end().levelEndMessageText->text,
              "Level Complete!\nYour Score: 12600\nYour Best Score: 15000");
    EXPECT_TRUE(end().nextLevelButton->entity().activeSelf());
    EXPECT_TRUE(end().ribbon->activeSelf());
    EXPECT_TRUE(end().stars->activeSelf());
    EXPECT_EQ(manager->GameState, GameState::Playing) << "showing changes no state";
    EXPECT_EQ(app->time().timeScale, 1.0f);

    // Shown again, lost: the win-only parts go.
    end().Show(false);
    EXPECT_EQ(end().levelEndMessageText->text, "You'll do better next time!");
    EXPECT_FALSE(end().nextLevelButton->entity().activeSelf());
    EXPECT_FALSE(end().ribbon->activeSelf());
    EXPECT_FALSE(end().stars->activeSelf());
}

TEST_F(DialogsTest, AMissingBestScoreShowsZero) {
    LoadFullLevel();
    // No best score has been stored and nothing has been scored, so both numbers fall back to 0
    // and neither line is dropped.
    end().Show(true);
    EXPECT_EQ(end().levelEndMessageText->text,
              "Level Complete!\nYour Score: 0\nYour Best Score: 0");
}

TEST_F(DialogsTest, TheLevelEndButtonsGoToTheNextLevelTheSameLevelOrTheMenu) {
    struct Case {
        const char* button;
        // Build indices, counted from the level loaded at 3: the next level is 4, a restart stays
        // on 3 and the menu is 1.
        int scene;
    } cases[] = {{"NextLevelButton", 4}, {"RestartButton", 3}, {"MainMenuButton", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Restart();
        LoadFullLevel(3, {}, 3);
        // Gives the next-level button a scene to land on at index 4; it can be empty because only
        // its index is read.
        app->AddScene("Level2", [](engine::Scene&) {});
        end().Show(true);
        app->StepFrame();  // the dialog's first frame hooks up its buttons
        engine::Entity* button = app->Find(c.button);
        ASSERT_NE(button, nullptr);
        button->GetComponent<engine::Button>()->Click();
        EXPECT_EQ(SceneAfterFrame(), c.scene);
    }
}

TEST_F(DialogsTest, ThePauseDialogNamesTheLevelByItsBuildIndex) {
    // Labels are the build index less two: 7 gives "Level 5", and the first level, at index 3,
    // gives "Level 1".
    LoadFullLevel(3, {}, 7);
    pause().Show();
    ASSERT_TRUE(pause().entity().activeSelf());
    EXPECT_EQ(pause().levelName->text, "Level 5");
    EXPECT_EQ(game::PauseDialog::LevelLabel(3), "Level 1");
}

TEST_F(DialogsTest, ContinueRestoresPlayAtNormalSpeedWhateverTheSpeedBefore) {
    for (float before : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(before);
        Restart();
        LoadFullLevel();
        // Speeds below, at and above normal must all come back as 1, so a dialog that saved and
        // restored the old speed would fail for 0.5 and 2.
        app->time().timeScale = before;
        pause().Show();
        EXPECT_EQ(manager->GameState, GameState::Paused);
        EXPECT_EQ(app->time().timeScale, 0.0f);
        const double frozen = app->time().time;
        Frames(5);
        EXPECT_EQ(app->time().time, frozen) << "game time stands still";
        app->Find("ContinueButton")->GetComponent<engine::Button>()->Click();
        EXPECT_FALSE(pause().entity().activeSelf());
        EXPECT_EQ(manager->GameState, GameState::Playing);
        EXPECT_EQ(app->time().timeScale, 1.0f);
    }
}

TEST_F(DialogsTest, RestartFromThePauseDialogRunsTheLevelAgainAtNormalSpeed) {
    LoadFullLevel();
    // Spends one of the five lives. The scene index is 3 before and after the restart, so the full
    // count of 5 further down is what shows that the level was really built anew.
    level.play.gameController->OnBombFired.Invoke();
    pause().Show();
    app->Find("PauseRestartButton")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(app->time().timeScale, 1.0f);
    EXPECT_EQ(SceneAfterFrame(), 3);
    ASSERT_NE(level.play.gameController.get(), nullptr) << "the reload built a new level";
    EXPECT_EQ(level.play.gameController->LiveCount, 5);
    EXPECT_EQ(manager->GameState, GameState::Playing);
}

TEST_F(DialogsTest, TheMenuButtonOfThePauseDialogReturnsToTheMenu) {
    LoadFullLevel();
    pause().Show();
    // Read before the click, because leaving for the menu counts as one more played level.
    const int played = manager->playedLevelCountBeforeAd;
    app->Find("PauseMainMenuButton")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(SceneAfterFrame(), 1);
    EXPECT_EQ(manager->playedLevelCountBeforeAd, played + 1);
    // The menu scene puts the speed back; the button itself leaves it.
    EXPECT_EQ(app->time().timeScale, 0.0f);
}

TEST_F(DialogsTest, PauseIsRefusedOutsidePlay) {
    for (GameState state : {GameState::LevelEnd, GameState::Loading, GameState::Menu}) {
        Restart();
        LoadFullLevel();
        // The state is set by hand on a level in play, so the state alone can be the cause of the
        // refusal. The time scale must stay at 1 too: a refused pause may not freeze the game.
        manager->GameState = state;
        pause().Show();
        EXPECT_FALSE(pause().entity().activeSelf());
        EXPECT_EQ(app->time().timeScale, 1.0f);
    }
}

TEST_F(DialogsTest, RestartingALevelAgainAndAgainLeavesNothingBehind) {
    LoadFullLevel();
    std::vector<size_t> live;
    for (int i = 0; i < 4; ++i) {
        manager->RestartLevel();
        Frames(3);
        // Counted three frames after each restart. An object left behind each time would make
        // every count higher than the one before; the first count is not compared, only the second
        // to fourth must agree.
        live.push_back(engine::ObjectRegistry::LiveCount());
    }
    EXPECT_EQ(live[1], live[2]);
    EXPECT_EQ(live[2], live[3]);
    ASSERT_NE(level.play.ballPrototype.get(), nullptr);
    EXPECT_EQ(level.play.playerController->balls.size(), 5u);
}
