// The level's HUD through a win in "Level1": the bar after the life bonus, the bonus formula.
#include <gtest/gtest.h>

#include "WindowTest.h"
#include "app/LevelRequest.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Constants.h"
#include "game/play/GameController.h"

namespace tests::window {
namespace {

class HudWindow : public WindowTest {
protected:
    void OpenLevelOne() {
        Open();
        app().AddSystem<game::app::LevelRequest>(1);
        app().LoadScene(0);
        ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == "Level1"; }, 900));
        Run(30);
        auto controllers = app().FindAll<game::GameController>();
        ASSERT_EQ(controllers.size(), 1u);
        controller_ = controllers.front();
    }
    // Blocks scored as if they had fallen, enough to win.
    void Win() {
        int needed =
            int(float(controller_->maximumPossibleScore) * game::Constants::LEVEL_WIN_PERCENTAGE) /
                game::Constants::SCORE_MULTIPLIER +
            1;
        for (int i = 0; i < needed && !controller_->LevelEnd(); ++i)
            controller_->OnScore.Invoke(game::Constants::SCORE_MULTIPLIER);
        ASSERT_TRUE(controller_->LevelEnd());
    }
    int BrightPixelsIn(const char* entity) {
        auto* rect = app().Find(entity)->GetComponent<engine::RectTransform>();
        engine::Rect r = rect->worldRect();
        int n = 0;
        for (float y = r.y; y < r.y + r.height; y += 2.0f)
            for (float x = r.x; x < r.x + r.width; x += 2.0f) {
                Rgb c = PixelAtScreenPoint({x, y});
                if (c[0] > 220 && c[1] > 220 && c[2] > 220) ++n;
            }
        return n;
    }
    game::GameController* controller_ = nullptr;
};

TEST_F(HudWindow, TheFormulaStaysOnScreenWhileLaterBlocksScore) {
    OpenLevelOne();
    Run(2);
    int plainScore = BrightPixelsIn("ScoreText");
    Win();
    Run(30);  // half a second: another block falls
    controller_->OnScore.Invoke(game::Constants::SCORE_MULTIPLIER);
    Run(90);  // two seconds after the win
    auto* text = app().Find("ScoreText")->GetComponent<engine::Text>();
    std::string expected = std::to_string(controller_->LevelScore()) + " + 5 x 1000";
    EXPECT_EQ(text->text, expected);
    EXPECT_GT(BrightPixelsIn("ScoreText"), plainScore * 3) << "the formula is not drawn";
    KeepScreenshot("level1-formula");
    Run(70);  // the bonus is paid after three seconds
    EXPECT_EQ(text->text, std::to_string(controller_->LevelScore()));
}

TEST_F(HudWindow, TheProgressBarStaysFullAfterTheLifeBonus) {
    OpenLevelOne();
    Win();
    Run(200);  // the bonus (after 3 s) and the bar's easing
    auto* rect = app().Find("LevelProgressBar")->GetComponent<engine::RectTransform>();
    engine::Rect r = rect->worldRect();
    // Near the right end of the bar, where only a full bar is filled, it is green.
    Rgb end = PixelAtScreenPoint({r.x + r.width * 0.93f, r.y + r.height * 0.5f});
    EXPECT_TRUE(GreenDominant(end)) << Describe(end);
}

TEST_F(HudWindow, TheWonDialogReadsLevelOneToLevelTwoOnItsRibbon) {
    OpenLevelOne();
    Win();
    ASSERT_TRUE(RunUntil([&] { return app().Find("LevelEndDialog") != nullptr; }, 400));
    Run(20);
    KeepScreenshot("level-end");
    auto text = [&](const char* name) {
        engine::Entity* e = app().Find(name);
        return e ? e->GetComponent<engine::Text>()->text : std::string("(none)");
    };
    EXPECT_EQ(text("CurrentLevelWord") + " " + text("CurrentLevelText"), "Level 1");
    EXPECT_EQ(text("NextLevelWord") + " " + text("NextLevelText"), "Level 2");
    // Three buttons in a row, the middle one in the middle of the screen.
    EXPECT_NEAR(CenterOf("RestartButton").x, 640.0f, 1.0f);
    EXPECT_LT(CenterOf("MainMenuButton").x, CenterOf("RestartButton").x);
    EXPECT_GT(CenterOf("NextLevelButton").x, CenterOf("RestartButton").x);
}

TEST_F(HudWindow, TheLostDialogCentresItsTwoButtons) {
    OpenLevelOne();
    controller_->OnGameFail.Invoke();
    ASSERT_TRUE(RunUntil([&] { return app().Find("LevelEndDialog") != nullptr; }, 60));
    Run(5);
    KeepScreenshot("level-lost");
    EXPECT_EQ(app().Find("NextLevelButton"), nullptr) << "no next level after a loss";
    float menu = CenterOf("MainMenuButton").x, restart = CenterOf("RestartButton").x;
    EXPECT_NEAR((menu + restart) * 0.5f, 640.0f, 1.0f);
    EXPECT_GT(restart - menu, 150.0f) << "the two buttons overlap";
}

}  // namespace
}  // namespace tests::window
