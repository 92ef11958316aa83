/*
 * Drives the gauges of a fully loaded level through level.hud and checks what they show.
 * LoadFullLevel has to run before a test touches level.hud, and a test that needs a second, fresh
 * level calls Restart first. The progress bar is stepped frame by frame because it moves in a
 * coroutine, while the life icons are driven by invoking the referee's event directly.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/hud/LevelProgressBar.h"
#include "game/hud/LiveItem.h"
#include "game/hud/LiveItemContent.h"
#include "game/hud/PowerBar.h"
#include "game/play/GameController.h"
#include "game/play/LevelFixture.h"

// The HUD's gauges, on a whole level's HUD.
class WidgetsTest : public LevelTest {
protected:
    engine::Image& fill() { return *level.hud.levelProgressBar->fillBar; }
    game::LevelProgressBar& bar() { return *level.hud.levelProgressBar; }
    // Runs the fill animation until it ends (or for at most `frames`).
    int Settle(int frames = 400) {
        int n = 0;
        // The limit matters for a target the bar cannot reach: the coroutine then keeps running
        // and the returned count is 400.
        while (bar().barFillCoroutine.IsRunning() && n < frames) {
            app->StepFrame();
            ++n;
        }
        return n;
    }
};

TEST_F(WidgetsTest, TheProgressBarEasesTowardItsTargetAndSnapsOntoIt) {
    // A value of 25 ends at 0.25, but 10 is kept as a fraction: the fill stops at 1 while the
    // target stays at 10. 4084 / 50.4 is about 81.03, so that bar ends near 0.81.
    struct Case {
        const char* what;
        float start, value, end;
        bool keepsRunning;
    } cases[] = {
        {"half, from empty", 0.0f, 0.5f, 0.5f, false},
        {"10 is still a fraction: full, and never reached", 0.0f, 10.0f, 1.0f, true},
        {"25 is a percentage", 0.0f, 25.0f, 0.25f, false},
        {"a life bonus on a small building: 4084 / 50.4", 0.0f, 4084.0f / 50.4f,
         4084.0f / 50.4f / 100.0f, false},
        {"down from 0.6 to 0.2 at once", 0.6f, 0.2f, 0.2f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        LoadFullLevel();
        fill().SetFillAmount(c.start);
        bar().SetBarProgress(c.value);
        // A lower target is applied inside SetBarProgress itself, so there is no animation to
        // settle.
        if (c.start > c.end) {
            EXPECT_FLOAT_EQ(fill().fillAmount(), c.end) << "no frame needed";
            EXPECT_FALSE(bar().barFillCoroutine.IsRunning());
            continue;
        }
        const int frames = Settle();
        // Exact equality is intended: easing alone would stop just short, so the bar must snap
        // onto the target.
        EXPECT_EQ(fill().fillAmount(), c.end) << "exactly on the target";
        EXPECT_EQ(bar().barFillCoroutine.IsRunning(), c.keepsRunning);
        if (!c.keepsRunning) {
            EXPECT_GT(frames, 3) << "eased over several frames";
        }
    }
}

TEST_F(WidgetsTest, EachStepOfTheProgressBarClosesFivePerSecondOfTheGapPlusALittle) {
    LoadFullLevel();
    ASSERT_EQ(fill().fillAmount(), 0.0f);
    bar().SetBarProgress(0.5f);
    // 5 × 0.02 s × (0.5 − 0 + 0.02), at once; then one such step per frame.
    EXPECT_NEAR(fill().fillAmount(), 0.052f, 1e-5f);
    app->StepFrame();
    // The same rule from 0.052 gives 0.052 + 0.1 × 0.468 = 0.0988.
    EXPECT_NEAR(fill().fillAmount(), 0.052f + 0.1f * (0.52f - 0.052f), 1e-5f);

    // A new value continues from where the bar is.
    const float now = fill().fillAmount();
    // From 0.0988 the first step toward 0.9 adds 0.1 × (0.92 − 0.0988), giving about 0.181.
    bar().SetBarProgress(0.9f);
    EXPECT_FLOAT_EQ(fill().fillAmount(), now + 0.1f * (0.92f - now))
        << "its first step runs at once";
    Settle();
    EXPECT_FLOAT_EQ(fill().fillAmount(), 0.9f);
}

TEST_F(WidgetsTest, ThePowerBarTakesFractionsAndPercentages) {
    LoadFullLevel();
    struct Case {
        // 1 means a full bar, not one percent, while 50 and 100 are divided by 100.
        float value, slider;
    } cases[] = {{1.0f, 1.0f}, {50.0f, 0.5f}, {0.3f, 0.3f}, {0.0f, 0.0f}, {100.0f, 1.0f}};
    for (const Case& c : cases) {
        level.hud.powerBar->SetBarProgress(c.value);
        EXPECT_FLOAT_EQ(level.hud.powerBar->fillBar->value(), c.slider) << c.value;
    }
}

TEST_F(WidgetsTest, TheLifeIconsEmptyOnePerBallTheLastAddedFirst) {
    LoadFullLevel();
    game::LiveItemContent& lives = *level.hud.liveItemContent;
    ASSERT_EQ(lives.RemainingLives(), 5);
    std::vector<game::LiveItem*> icons;
    for (engine::Transform* child : lives.transform().children()) {
        auto* item = child->entity().GetComponent<game::LiveItem>();
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(child->entity().activeSelf());
        EXPECT_TRUE(item->FillImage()->enabled());
        icons.push_back(item);
    }
    ASSERT_EQ(icons.size(), 5u);
    // A frame passes before the centres are read, so the comparison sees the row as laid out.
    Frames(1);
    auto x = [](game::LiveItem* i) {
        return i->GetComponent<engine::RectTransform>()->WorldCenter().x;
    };
    for (size_t i = 1; i < icons.size(); ++i)
        EXPECT_GT(x(icons[i]), x(icons[i - 1]) + 40.0f) << "laid out in a row";

    game::GameController& referee = *level.play.gameController;
    // No ball is fired: the event alone must cost a life. One call here and four below use up all
    // five.
    referee.OnBombFired.Invoke();
    EXPECT_FALSE(icons[4]->FillImage()->enabled()) << "the last added empties first";
    EXPECT_TRUE(icons[3]->FillImage()->enabled());
    for (int i = 0; i < 4; ++i) referee.OnBombFired.Invoke();
    EXPECT_EQ(lives.RemainingLives(), 0);
    for (game::LiveItem* icon : icons) {
        EXPECT_FALSE(icon->FillImage()->enabled());
        EXPECT_TRUE(icon->entity().activeSelf()) << "an empty icon stays in place";
    }
    // A sixth loss at zero must neither take the count below 0 nor remove an icon.
    lives.LoseLive();
    EXPECT_EQ(lives.RemainingLives(), 0);
    EXPECT_EQ(lives.transform().childCount(), 5u);
}

TEST_F(WidgetsTest, AHudWithoutItsPicturesNamesThemOnceAndStillWorks) {
    LoadFullLevel();
    EXPECT_EQ(engine::Log::Count("pictures missing"), 1u);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "button_shoot"));
    EXPECT_EQ(level.hud.shootButton->GetComponent<engine::Image>()->picture, nullptr);

    Restart();
    // The picture has to be added before the level loads, so that the button finds it. Its 2 × 2
    // pixels at four bytes each make the 16 bytes. The last check also needs the first load's
    // warning to be gone from the captured log.
    app->resources().Add(
        std::make_shared<engine::Picture>("button_shoot", 2, 2, std::vector<uint8_t>(16, 255)));
    LoadFullLevel();
    EXPECT_NE(level.hud.shootButton->GetComponent<engine::Image>()->picture, nullptr);
    EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Warning, "button_shoot"));
}
