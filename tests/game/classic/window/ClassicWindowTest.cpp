// The classic mode in the real window: the classic menu under its sky, and a classic round
// shot down with the mouse on the fire button until it is won.
#include <gtest/gtest.h>

#include "WindowTest.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/classic/score.h"
#include "game/core/Constants.h"

namespace tests::window {
namespace {

class ClassicWindow : public WindowTest {
protected:
    void OpenScene(const char* name) {
        Open();
        app().LoadScene(0);
        ASSERT_TRUE(RunUntil(
            [&] { return app().activeScene().buildIndex() == game::Constants::MENU_INDEX; }, 300));
        app().LoadScene(std::string_view(name));
        ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == name; }, 60));
        Run(30);
    }
};

TEST_F(ClassicWindow, TheSettingsDialogsClassicButtonOpensTheClassicMenu) {
    Open();
    app().LoadScene(0);
    ASSERT_TRUE(RunUntil(
        [&] { return app().activeScene().buildIndex() == game::Constants::MENU_INDEX; }, 300));
    Run(10);
    Click(CenterOf("SettingsButton"));
    Run(10);
    KeepScreenshot("settings-classic");
    Click(CenterOf("ClassicButton"));
    EXPECT_TRUE(RunUntil([&] { return app().activeScene().name() == "Classic Menu"; }, 10));
}

TEST_F(ClassicWindow, TheClassicMenuShowsItsButtonsOverTheSky) {
    OpenScene("Classic Menu");
    KeepScreenshot("classic-menu");
    // The play button's face in the kit's gold, as in every scene; the sky above the scenery.
    Rgb play = PixelAtScreenPoint(CenterOf("PlayButton") + engine::Vec2(-100.0f, 0.0f));
    EXPECT_TRUE(play[0] > 200 && play[1] > 150 && play[2] < 120) << Describe(play);
    for (int x : {450, 1000})
        EXPECT_TRUE(BlueDominant(Pixel(x, 270))) << x << Describe(Pixel(x, 270));
    for (const char* name : {"ClassicLevelButton", "BuildButton", "BackButton", "SoundButton",
                             "OrvelButton", "AchievementsButton", "LeaderboardButton"})
        EXPECT_NE(app().Find(name), nullptr) << name;
}

TEST_F(ClassicWindow, ThreeChargedShotsWinTheRoundAndTheCongratulationComesDown) {
    OpenScene("Classic Level");
    KeepScreenshot("classic-level");
    const engine::Vec2 fire = CenterOf("bonba");
    for (int holdFrames : {36, 48, 60}) {
        if (game::score::bolumBitti) break;
        Click(fire, holdFrames);
        Run(180);
    }
    ASSERT_TRUE(game::score::bolumBitti) << "three shots did not win";
    Run(60);
    KeepScreenshot("classic-won");
    engine::Entity* won = app().Find("LevelWonText");
    ASSERT_NE(won, nullptr);
    engine::Entity* congratulation = app().Find("CongratulateText");
    ASSERT_NE(congratulation, nullptr);
    EXPECT_LE(congratulation->transform().position().y, 1.0f);
    // The congratulation is drawn in the view, above the building.
    const engine::Vec3 at =
        engine::Camera::main()->WorldToScreenPoint(congratulation->transform().position());
    EXPECT_GT(at.y, 0.0f);
    EXPECT_LT(at.y, 720.0f);
}

}  // namespace
}  // namespace tests::window
