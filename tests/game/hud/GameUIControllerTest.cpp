/*
 * Drives the level's HUD through the events of its game controller and follows what happens over
 * game time: the score text, the bonus for unused lives, and the dialog that ends the level.
 * Seconds moves the clock to just before and just after each expected moment, so a step that comes
 * too early fails as well as one that comes too late. A level starts with five lives, and each
 * OnBombFired takes one.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/hud/GameUIController.h"
#include "game/hud/LevelEndDialog.h"
#include "game/hud/LiveItemContent.h"
#include "game/hud/PauseDialog.h"
#include "game/hud/PowerBar.h"
#include "game/play/GameController.h"
#include "game/play/LevelFixture.h"

using game::GameState;

class GameUIControllerTest : public LevelTest {
protected:
    void Load(int taggedElements = 0) {
        // The number of tagged elements sets the win threshold, 0.4 × count × 42, so each test
        // picks a count that puts the win where it needs it.
        LoadFullLevel(0, {}, 3, [taggedElements] { TaggedElements(taggedElements); });
    }
    game::GameUIController& ui() { return *level.hud.ui; }
    game::GameController& referee() { return *level.play.gameController; }
    std::string score() { return level.hud.scoreText->text; }
    engine::Entity& endDialog() { return level.hud.levelEndDialog->entity(); }
};

TEST_F(GameUIControllerTest,
       TheWinShowsTheFormulaPaysTheBonusThreeSecondsLaterAndOpensTheDialogOneSecondAfter) {
    Load(75);  // the win threshold is 0.4 × 75 × 42 = 1260: thirty elements
    referee().OnBombFired.Invoke();
    referee().OnBombFired.Invoke();
    for (int i = 0; i < 29; ++i) referee().OnScore.Invoke(42);
    EXPECT_EQ(score(), "1218");
    referee().OnScore.Invoke(42);
    EXPECT_EQ(score(), "1260 + 3 x 1000");

    Seconds(1.5);
    referee().OnBombFired.Invoke();                // a ball fired during the wait is not paid for
    referee().OnGameSuccessWithScore.Invoke(999);  // a second success does not restart the sequence
    EXPECT_EQ(score(), "1260 + 3 x 1000");
    // 2.9 seconds since the win, so the score is still unpaid; the next 0.15 takes it to 3.05,
    // past the three-second mark.
    Seconds(1.4);
    EXPECT_EQ(referee().LevelScore(), 1260);
    Seconds(0.15);
    EXPECT_EQ(referee().LevelScore(), 3260) << "1000 for each of the two lives left now";
    EXPECT_EQ(score(), "3260");
    EXPECT_FALSE(endDialog().activeSelf());
    // 3.95 seconds since the win, just short of the dialog; the step after it reaches 4.1.
    Seconds(0.9);
    EXPECT_FALSE(endDialog().activeSelf());
    Seconds(0.15);
    ASSERT_TRUE(endDialog().activeSelf());
    EXPECT_EQ(level.hud.levelEndDialog->levelEndMessageText->text,
              "Level Complete!\nYour Score: 3260\nYour Best Score: 3260");
    EXPECT_TRUE(level.hud.levelEndDialog->nextLevelButton->entity().activeSelf());
    Seconds(5.0);
    EXPECT_EQ(referee().LevelScore(), 3260) << "the bonus is paid once";
}

TEST_F(GameUIControllerTest, TheBonusWaitStandsStillWhilePaused) {
    Load(3);
    // With three elements the threshold is 50.4, so the first 42 is not enough and the second, at
    // 84, wins. No ball was fired, hence the later 84 + 5 × 1000 = 5084.
    for (int i = 0; i < 2; ++i) referee().OnScore.Invoke(42);
    app->time().timeScale = 0.0f;
    Frames(400);
    EXPECT_EQ(referee().LevelScore(), 84);
    app->time().timeScale = 1.0f;
    Seconds(3.05);
    EXPECT_EQ(referee().LevelScore(), 5084);
}

TEST_F(GameUIControllerTest, ALostLevelOpensTheDialogInItsFailedForm) {
    Load(20);
    // All five lives go with no score against a threshold of 336, so the level is lost. The dialog
    // is still closed at 4.9 seconds and open at 5.05.
    for (int i = 0; i < 5; ++i) referee().OnBombFired.Invoke();
    Seconds(4.9);
    EXPECT_FALSE(endDialog().activeSelf());
    Seconds(0.15);
    ASSERT_TRUE(endDialog().activeSelf());
    const game::LevelEndDialog& d = *level.hud.levelEndDialog;
    EXPECT_EQ(d.levelEndMessageText->text, "You'll do better next time!");
    EXPECT_FALSE(d.nextLevelButton->entity().activeSelf());
    EXPECT_FALSE(d.ribbon->activeSelf());
    EXPECT_FALSE(d.stars->activeSelf());
    EXPECT_TRUE(d.restartButton->entity().activeInHierarchy());
    EXPECT_TRUE(d.mainMenuButton->entity().activeInHierarchy());
}

TEST_F(GameUIControllerTest, ThePauseButtonOpensThePauseDialogOnlyWhilePlaying) {
    Load(20);
    engine::Entity& pauseButton = *level.hud.pauseButton;
    engine::Entity& pause = level.hud.pauseDialog->entity();
    Frames(1);

    referee().OnBombFired.Invoke();
    // With the shot above this makes five, which ends the level at once, before a frame is
    // stepped.
    for (int i = 0; i < 4; ++i) referee().OnBombFired.Invoke();
    ASSERT_EQ(manager->GameState, GameState::LevelEnd);
    Press(pauseButton);
    finger->Release();
    app->StepFrame();
    EXPECT_FALSE(pause.activeSelf()) << "refused after the last ball";
    EXPECT_EQ(app->time().timeScale, 1.0f);

    // Put back by hand, so that the same button is tried again with only the state changed.
    manager->GameState = GameState::Playing;
    Press(pauseButton);
    finger->Release();
    app->StepFrame();
    EXPECT_TRUE(pause.activeSelf());
    EXPECT_EQ(manager->GameState, GameState::Paused);
    EXPECT_EQ(app->time().timeScale, 0.0f);
}
