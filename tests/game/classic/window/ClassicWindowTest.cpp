// The classic mode in the real window: the classic menu under its sky, the power gauge filling
// while the fire button is held, and a classic round shot down with the mouse on the fire button
// until it is won.
#include <gtest/gtest.h>

#include "WindowTest.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/classic/CongratulateText.h"
#include "game/classic/GameCompletionText.h"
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

TEST_F(ClassicWindow, ThePowerGaugeIsFramedAndUncoversItsWarmFillFromTheBottomWhileHeld) {
    OpenScene("Classic Level");
    engine::Entity* gauge = app().Find("PowerBar");
    engine::Entity* fillEntity = app().Find("PowerBarFill");
    ASSERT_TRUE(gauge && fillEntity);
    auto* fill = fillEntity->GetComponent<engine::Image>();
    const engine::Rect r = gauge->GetComponent<engine::RectTransform>()->worldRect();
    // A point of the gauge, as fractions of its width from the left and its height from the bottom.
    auto at = [&](float across, float up) {
        return PixelAtScreenPoint({r.x + r.width * across, r.y + r.height * up});
    };
    auto warm = [](const Rgb& c) { return c[0] > 200 && c[0] > c[2] + 100; };
    auto yellow = [&](const Rgb& c) { return warm(c) && c[1] > 170; };
    auto red = [&](const Rgb& c) { return warm(c) && c[1] < 120; };
    // Empty: a light rim round a dark inside, with light ticks on its right.
    const Rgb rim = at(2.5f / 48, 0.5f), inside = at(0.3f, 0.5f);
    EXPECT_GT(rim[0] + rim[1] + rim[2], inside[0] + inside[1] + inside[2] + 200)
        << Describe(rim) << Describe(inside);
    EXPECT_LT(inside[0] + inside[1] + inside[2], 300) << Describe(inside);
    int lightTicks = 0;
    for (int y = int(r.y + r.height * 0.2f); y < int(r.y + r.height * 0.8f); ++y)
        if (Rgb c = PixelAtScreenPoint({r.x + r.width * 36.0f / 48, float(y) + 0.5f});
            c[0] + c[1] + c[2] > inside[0] + inside[1] + inside[2] + 60)
            ++lightTicks;
    EXPECT_GT(lightTicks, 2);
    EXPECT_FALSE(warm(at(0.5f, 0.1f))) << Describe(at(0.5f, 0.1f));

    const engine::Vec2 fire = CenterOf("bonba");
    MouseButton(true, fire);
    ASSERT_TRUE(RunUntil([&] { return fill->fillAmount() >= 0.25f; }, 120));
    Run(1);
    // Part charged: the yellow bottom of the fill, the top still the empty frame.
    EXPECT_LT(fill->fillAmount(), 0.6f);
    EXPECT_TRUE(yellow(at(0.5f, 0.08f))) << Describe(at(0.5f, 0.08f));
    EXPECT_FALSE(warm(at(0.5f, 0.85f))) << Describe(at(0.5f, 0.85f));
    ASSERT_TRUE(RunUntil([&] { return fill->fillAmount() >= 1.0f; }, 240));
    Run(1);
    KeepScreenshot("classic-charged");
    // Full: the red top shows, the bottom stays yellow.
    EXPECT_TRUE(red(at(0.5f, 0.92f))) << Describe(at(0.5f, 0.92f));
    EXPECT_TRUE(yellow(at(0.5f, 0.08f))) << Describe(at(0.5f, 0.08f));
    MouseButton(false, fire);
    Run(2);
    EXPECT_FALSE(warm(at(0.5f, 0.1f))) << "the gauge empties with the shot";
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

TEST_F(ClassicWindow, TheWorldTextsWearADarkRimOverTheLightSky) {
    OpenScene("Classic Level");
    app().time().timeScale = 0.0f;  // nothing moves between the frames compared
    struct Case {
        const char* name;
        engine::Vec3 rest;  // where it comes down to once the round has ended
    } cases[] = {{"CongratulateText",
                  {game::CongratulateText::kStart.x, game::CongratulateText::kLowest, 0.0f}},
                 {"GameCompletionText",
                  {game::GameCompletionText::kStart.x, game::GameCompletionText::kLowest, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Entity* e = app().Find(c.name);
        ASSERT_NE(e, nullptr);
        auto* text = e->GetComponent<engine::Text>();
        e->transform().SetPosition(c.rest);
        Run(2);
        KeepScreenshot(std::string("classic-world-text-") + c.name);
        // The rows of the screen the words stand in, with them and without them.
        const float y = engine::Camera::main()->WorldToScreenPoint(c.rest).y;
        const int w = app().screen().width, h = app().screen().height;
        const int top = h - int(y) - text->fontSize, bottom = h - int(y) + text->fontSize;
        auto band = [&] {
            std::vector<Rgb> out;
            for (int row = top; row < bottom; ++row)
                for (int x = 0; x < w; ++x) out.push_back(Pixel(x, row));
            return out;
        };
        const std::vector<Rgb> with = band();
        const std::string words = text->text;
        text->text.clear();
        Run(1);
        const std::vector<Rgb> without = band();
        text->text = words;
        int changed = 0, dark = 0, lightBehind = 0;
        for (size_t i = 0; i < with.size(); ++i) {
            const int a = with[i][0] + with[i][1] + with[i][2];
            const int b = without[i][0] + without[i][1] + without[i][2];
            if (std::abs(a - b) < 40) continue;
            ++changed;
            if (a < 200) ++dark;
            if (b > 500) ++lightBehind;
        }
        EXPECT_GT(changed, 200) << "the words are not drawn";
        EXPECT_GT(lightBehind, changed / 2) << "the words do not stand on the sky";
        // Light words on the light sky read by their rim.
        EXPECT_GT(dark, changed / 5) << dark << " of " << changed << " pixels are dark";
    }
}

}  // namespace
}  // namespace tests::window
