/*
 * Checks how a shot's charge builds while the shoot button is held, what amount is handed over on
 * release and how the power bar follows it. Each test calls Load first, because the level it
 * builds holds the charge and the bar, and Load also subscribes the recorder that fills `handed`.
 * Some tests go through scripted finger or key input. The others call OnShootButtonDown and
 * OnShootButtonUp directly, which fixes the exact frame a charge starts on.
 */
#include <vector>

#include "engine/ui/Slider.h"
#include "engine/ui/WidgetFactory.h"
#include "game/hud/PowerBar.h"
#include "game/play/LevelFixture.h"
#include "game/play/ShotCharge.h"

// The shot's charge on a whole level, shown on its HUD's power bar.
class ShotChargeTest : public LevelTest {
protected:
    void Load() {
        LoadFullLevel(0, {}, 3, [] { TaggedElements(0); });
        // Every release appends one amount, so the tests can check the number of shots as well as
        // their strength.
        charge().OnShootingEnd += [this](float amount) { handed.push_back(amount); };
    }
    game::ShotCharge& charge() { return *level.play.shotCharge; }
    float bar() { return level.hud.powerBar->fillBar->value(); }

    std::vector<float> handed;
};

TEST_F(ShotChargeTest, ATapOnTheShootButtonHandsOverFiftyAndTheBarEmptiesAgain) {
    Load();
    engine::Entity& shoot = level.hud.shootButton->entity();
    finger->Press(CentreOf(shoot));
    // Press and release both come before the frame is stepped, so the whole tap falls within one
    // frame and must still yield the first step's 50.
    finger->Release(CentreOf(shoot));
    app->StepFrame();
    EXPECT_EQ(handed, (std::vector<float>{50.0f}));
    Frames(2);
    EXPECT_EQ(bar(), 0.0f);
    EXPECT_FALSE(charge().powerBarCoroutine.IsRunning());
    EXPECT_FALSE(charge().isShooting);
}

TEST_F(ShotChargeTest, AHeldChargeGrowsFiftyPerPhysicsStepUpTo2250AndStaysThere) {
    Load();
    int started = 0;
    charge().OnShootingStarted += [&] { ++started; };
    charge().OnShootButtonDown();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(charge().shootAmount, 50.0f) << "the first step runs with the press";
    EXPECT_FLOAT_EQ(bar(), 50.0f / 2250.0f);
    // One physics step per frame adds 50 to the 50 from the press: 50 + 43 * 50 = 2200, and one
    // more frame reaches the cap of 2250.
    Frames(43);
    EXPECT_EQ(charge().shootAmount, 2200.0f);
    Frames(1);
    EXPECT_EQ(charge().shootAmount, 2250.0f) << "44 physics steps after the press";
    EXPECT_FLOAT_EQ(bar(), 1.0f);
    Frames(30);
    EXPECT_EQ(charge().shootAmount, 2250.0f);
    EXPECT_FLOAT_EQ(bar(), 1.0f) << "full until the release";
    charge().OnShootButtonUp();
    EXPECT_EQ(handed, (std::vector<float>{2250.0f}));
    Frames(2);
    EXPECT_EQ(bar(), 0.0f);
    EXPECT_FALSE(charge().powerBarCoroutine.IsRunning());
}

TEST_F(ShotChargeTest, APressBeforeTheChargeSawTheReleaseCarriesOnWithTheSameCharge) {
    Load();
    charge().OnShootButtonDown();
    Frames(1);
    charge().OnShootButtonUp();
    charge().OnShootButtonDown();  // before the routine's next physics step
    // The press gave 50 and the one frame another 50. A reset would show 50 here, a second
    // routine's first step 150.
    EXPECT_EQ(charge().shootAmount, 100.0f) << "not reset, and no second routine's first step";
    Frames(2);
    EXPECT_EQ(charge().shootAmount, 200.0f);
    charge().OnShootButtonUp();
    EXPECT_EQ(handed, (std::vector<float>{100.0f, 200.0f}));
}

TEST_F(ShotChargeTest, AChargeStandsStillWhileTheGameIsPaused) {
    Load();
    charge().OnShootButtonDown();
    app->time().timeScale = 0.0f;
    Frames(30);
    EXPECT_EQ(charge().shootAmount, 50.0f);
    // The amount is handed over within this call, so a release works even while no physics step
    // runs.
    charge().OnShootButtonUp();
    EXPECT_EQ(handed, (std::vector<float>{50.0f}));
}

// The Space key on a desktop: the shoot button under another name.
TEST_F(ShotChargeTest, SpaceChargesAndFiresAsTheShootButtonDoes) {
    Load();
    engine::Entity& shoot = level.hud.shootButton->entity();
    struct Case {
        const char* what;
        bool key;
    } cases[] = {{"the button", false}, {"Space", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.key ? finger->KeyDown(engine::Key::Space) : finger->Press(CentreOf(shoot));
        Frames(11);
        EXPECT_TRUE(charge().isShooting);
        c.key ? finger->KeyUp(engine::Key::Space) : finger->Release(CentreOf(shoot));
        // These frames let the charge end before the next case, whose press would otherwise carry
        // on with the old amount.
        Frames(3);
        EXPECT_FALSE(charge().isShooting);
    }
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[1], handed[0]) << "the same hold charges the same";
    // Eleven frames at 50 each come to roughly 550, so 400 leaves room for a few steps' difference
    // while still ruling out a mere tap.
    EXPECT_GT(handed[0], 400.0f);
}

TEST_F(ShotChargeTest, SpaceDoesNothingWhereAFingerCouldNotReachTheButtonOrWhileOneHoldsIt) {
    Load();
    engine::Entity& shoot = level.hud.shootButton->entity();
    auto space = [&] {
        finger->KeyDown(engine::Key::Space);
        Frames(3);
        finger->KeyUp(engine::Key::Space);
        Frames(1);
    };
    // A dialog over the button, then the button hidden.
    engine::Entity& veil = engine::widgets::CreateImage(*shoot.transform().parent(), "Veil",
                                                        engine::Vec2(0.0f), engine::Vec2(4000.0f));
    space();
    veil.SetActive(false);
    shoot.SetActive(false);
    space();
    shoot.SetActive(true);
    EXPECT_TRUE(handed.empty()) << "Space fired a button no finger could press";
    // A finger holds the button: Space neither starts a second charge nor ends the finger's.
    auto second = engine::ScriptedInput(*app->GetSystem<engine::Input>(), 1);
    second.Press(CentreOf(shoot));
    app->StepFrame();
    space();
    EXPECT_TRUE(charge().isShooting);
    EXPECT_TRUE(handed.empty());
    second.Release(CentreOf(shoot));
    app->StepFrame();
    EXPECT_EQ(handed.size(), 1u);
}
