// The classic cannon: its first-frame tuning by scene, its fire button, the charge per physics
// step, the bars, and the shot.
#include <cmath>
#include <optional>

#include "ClassicTest.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/RectTransform.h"
#include "game/classic/ClassicCannon.h"
#include "game/core/Constants.h"
#include "game/levels/LevelTuning.h"
#include "game/play/Ball.h"
#include "game/play/Cannon.h"

namespace {

using game::bomb;

// Opens a scene holding one classic cannon and works its fire button. Opening runs the scene's
// first frame, so a test sees the cannon after its first-frame reset and tuning.
class BombTest : public ClassicTest {
protected:
    // A camera at the origin looking along +z with the classic cannon under it; `setUp` may
    // change the cannon before it wakes.
    void OpenCannon(const std::string& sceneName,
                    const std::function<void(engine::Scene&, bomb&)>& setUp = {}) {
        // The builder is handed on to the app, so it keeps its own copy of `setUp` and not a
        // reference to the parameter.
        Open(sceneName, [this, setUp](engine::Scene& scene) {
            engine::Camera& camera = AddCamera(scene);
            engine::Entity& canvas = engine::widgets::CreateCanvas(scene, "Canvas");
            parts = game::BuildClassicCannon(scene, camera.transform(), canvas.transform());
            if (setUp) setUp(scene, *parts.cannonBomb);
        });
        ASSERT_TRUE(parts.cannonBomb);
        cannon = parts.cannonBomb.get();
    }
    // Raises the button's event directly, with no finger and no frame, so a test decides whether a
    // physics step falls between press and release.
    void Press() { parts.fireButton->OnButtonDown.Invoke(); }
    void Release() { parts.fireButton->OnButtonUp.Invoke(); }
    // Holds the fire button for that many physics steps (one per frame here).
    void Charge(int steps) {
        // The button is left held. A further Charge presses again without a release, and the
        // charge goes on from where it was.
        Press();
        for (int i = 0; i < steps; ++i) app->StepFrame();
    }

    // Filled anew by each OpenCannon. `cannon` points into the open scene, so it must not be used
    // after Start or another scene load until OpenCannon has run again.
    game::ClassicCannonParts parts;
    bomb* cannon = nullptr;
};

// The values expected after the first frame in the scene of that name.
struct TuningCase {
    const char* scene;
    float timeScale;
    int maximumSpeed;
    float incSpeed;
    float ballSize;
    float ballMass;
};

TEST_F(BombTest, FirstFrameResetsTheSpeedAndTunesTheSixKnownScenesOnly) {
    // In the last four rows the time scale of 0.7 is the one set below before opening, so finding
    // it again shows that nothing wrote to it. "level1" shows that the match depends on upper and
    // lower case.
    const TuningCase cases[] = {
        {"Level1", 1.5f, 3500, 50.0f, 2.0f, 1.2f},
        {"Level6", 1.0f, 20000, 200.0f, 4.0f, 5.0f},
        {"Level7", 1.5f, 3500, 50.0f, 2.0f, 1.0f},
        {"Level8", 1.5f, 3500, 50.0f, 2.0f, 1.0f},
        {"Level12", 1.5f, 17000, 200.0f, 5.0f, 3.5f},
        {"Level22", 3.0f, 10500, 50.0f, 3.0f, 2.0f},
        // Any other scene: only the speed changes.
        {"Build Scene", 0.7f, 3500, 50.0f, 1.0f, 0.7f},
        {"Level2", 0.7f, 3500, 50.0f, 1.0f, 0.7f},
        {"Classic Level", 0.7f, 3500, 50.0f, 1.0f, 0.7f},
        {"level1", 0.7f, 3500, 50.0f, 1.0f, 0.7f},
    };
    for (const TuningCase& c : cases) {
        SCOPED_TRACE(c.scene);
        // A new app and reset class state for each row keep one scene's tuning out of the next.
        Start(1.0 / 50.0);
        bomb::speed = 999.0f;  // left by an earlier scene
        app->time().timeScale = 0.7f;
        // A minimum other than zero tells a reset to the minimum apart from a reset to zero.
        OpenCannon(c.scene, [](engine::Scene&, bomb& b) { b.minimumSpeed = 120; });
        EXPECT_EQ(bomb::speed, 120.0f);
        EXPECT_FLOAT_EQ(app->time().timeScale, c.timeScale);
        EXPECT_EQ(cannon->maximumSpeed, c.maximumSpeed);
        EXPECT_FLOAT_EQ(cannon->incSpeed, c.incSpeed);
        EXPECT_FLOAT_EQ(cannon->ballSize, c.ballSize);
        EXPECT_FLOAT_EQ(cannon->ballMass, c.ballMass);
    }
}

TEST_F(BombTest, TheFireButtonOnScreenPressesAndReleases) {
    OpenCannon("Build Scene");
    engine::Vec2 at =
        parts.fireButton->entity().GetComponent<engine::RectTransform>()->WorldCenter();
    // Unlike Press(), this goes through the input and widget systems, which see the finger when
    // the next frame runs.
    finger->Press(at);
    app->StepFrame();
    EXPECT_EQ(cannon->buttonState, bomb::BUTTON_PRESSED);
    cannon->ButtonPress();  // a second press without a release
    EXPECT_EQ(cannon->buttonState, bomb::BUTTON_PRESSED);
    finger->Release(at);
    app->StepFrame();
    EXPECT_EQ(cannon->buttonState, bomb::BUTTON_RELEASED);
}

TEST_F(BombTest, ChargesOncePerPhysicsStepWhateverTheFrameRate) {
    // Half a second of game time held down is about 25 physics steps of 0.02 s at any frame rate.
    for (double frameTime : {1.0 / 25.0, 1.0 / 50.0, 1.0 / 144.0}) {
        SCOPED_TRACE(frameTime);
        Start(frameTime);
        OpenCannon("Build Scene");
        // Opening the scene has already run a frame, so steps are counted from here.
        const uint64_t before = app->time().fixedStepCount;
        Press();
        // Half a second is 25 frames at 1/50 and 72 at 1/144, but 12.5 at 1/25, which is no whole
        // number. That is why the step count may miss 25 by one.
        for (int i = 0; i < static_cast<int>(std::lround(0.5 / frameTime)); ++i) app->StepFrame();
        const uint64_t steps = app->time().fixedStepCount - before;
        EXPECT_NEAR(static_cast<double>(steps), 25.0, 1.0);
        // The charge is compared with the steps that really ran, 50 for each, so the check is
        // exact even where the count is 24 or 26.
        EXPECT_FLOAT_EQ(bomb::speed, static_cast<float>(steps) * 50.0f);
    }
}

TEST_F(BombTest, TheLastStepMayPassTheMaximumAndTheChargeThenHolds) {
    OpenCannon("Build Scene", [](engine::Scene&, bomb& b) {
        b.minimumSpeed = 10;
        b.maximumSpeed = 120;
    });
    // 10 + 2 * 50 = 110 is still below 120, so a third step is added in full and gives 160. The
    // charge is not cut back to the maximum, and later steps add nothing.
    Charge(2);
    EXPECT_EQ(bomb::speed, 110.0f);
    Charge(1);
    EXPECT_EQ(bomb::speed, 160.0f);  // passed 120 by less than one step
    Charge(20);
    EXPECT_EQ(bomb::speed, 160.0f);
}

TEST_F(BombTest, TimeScaleZeroStopsTheCharge) {
    OpenCannon("Build Scene");
    Charge(4);
    ASSERT_EQ(bomb::speed, 200.0f);
    // Frames still run but no game time passes, so there are no physics steps to charge on. The
    // button stays held throughout, which is why a single frame at normal scale then adds 50.
    app->time().timeScale = 0.0f;
    for (int i = 0; i < 30; ++i) app->StepFrame();
    EXPECT_EQ(bomb::speed, 200.0f);
    app->time().timeScale = 1.0f;
    app->StepFrame();
    EXPECT_EQ(bomb::speed, 250.0f);
}

TEST_F(BombTest, ThePowerBarFollowsTheChargeAndEmptiesAfterTheShot) {
    OpenCannon("Build Scene", [](engine::Scene&, bomb& b) { b.maximumSpeed = 1000; });
    Charge(10);
    // 10 steps of 50 are 500, half of the maximum of 1000.
    EXPECT_FLOAT_EQ(parts.powerBar->fillAmount(), 0.5f);
    Release();
    // The bar is brought up to date by a frame, after the release has put the speed back to its
    // minimum of zero.
    app->StepFrame();
    EXPECT_EQ(bomb::speed, 0.0f);
    EXPECT_FLOAT_EQ(parts.powerBar->fillAmount(), 0.0f);
}

TEST_F(BombTest, TheCompletionBarAndPercentageMeasureTheRoundAgainstFortyPercent) {
    // The target is 40% of the full score: 84 points of 0.4 * 420 = 168 fill half the bar. At 420
    // points the fill stops at 1 while the label goes on to 250. A full score of zero must give
    // zero and not a division by it.
    struct Case {
        int points;      // gained this round
        float maxScore;  // the level's full score
        float fill;
        const char* label;
    } cases[] = {
        {84, 420.0f, 0.5f, "%50"},   {1, 20.0f, 0.125f, "%12"},  // 12.5: halves go to even
        {3, 20.0f, 0.375f, "%38"},                               // 37.5
        {0, 420.0f, 0.0f, "%0"},     {42, 0.0f, 0.0f, "%0"},     // no full score yet
        {420, 420.0f, 1.0f, "%250"},
    };
    engine::Entity* bar = nullptr;
    engine::Entity* label = nullptr;
    // The bar and label are made inside the set-up so that the cannon has them before it wakes.
    OpenCannon("Build Scene", [&](engine::Scene& scene, bomb& b) {
        bar = &scene.CreateEntity("Completion");
        label = &scene.CreateEntity("Percentage");
        b.fillLevelCompletionBar = &bar->AddComponent<engine::Image>();
        b.levelCompletionPercentageText = &label->AddComponent<engine::Text>();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The round's points are the difference, 1000 + points - 1000. Both values are class-wide
        // and can be set between frames without opening the scene again.
        game::score::pointAtOpen = 1000;  // an earlier round's points do not count
        game::pointsystem::point = 1000 + c.points;
        game::score::maxScore = c.maxScore;
        app->StepFrame();
        EXPECT_FLOAT_EQ(bar->GetComponent<engine::Image>()->fillAmount(), c.fill);
        EXPECT_EQ(label->GetComponent<engine::Text>()->text, c.label);
    }
}

// Adds something to aim at, and checks the balls that leave the cannon.
class BombShotTest : public BombTest {
protected:
    // A wall across the view 10 m ahead; the cannon shoots at the point under the screen's
    // centre on it.
    void OpenWithWall(const std::function<void(engine::Scene&, bomb&)>& setUp = {}) {
        OpenCannon("Build Scene", [&](engine::Scene& scene, bomb& b) {
            engine::Entity& wall = scene.CreateEntity("Wall");
            wall.transform().SetPosition({0.0f, 0.0f, 10.0f});
            wall.AddComponent<engine::BoxCollider>(engine::Vec3(40.0f, 40.0f, 0.2f));
            if (setUp) setUp(scene, b);
        });
    }
};

TEST_F(BombShotTest, ABallOfTheCannonsSizeAndMassFliesFromTheMuzzleToTheScreensCentre) {
    OpenWithWall([](engine::Scene&, bomb& b) {
        b.ballSize = 0.6f;
        b.ballMass = 2.0f;
    });
    Charge(10);
    // Read before the release, so the ball's starting place is compared with where the muzzle was
    // at the shot.
    const engine::Vec3 muzzle = parts.muzzle->transform().position();
    Release();
    // The ball exists as soon as the button is released, and its place is checked before a frame
    // can move it.
    ASSERT_EQ(cannon->Shots().size(), 1u);
    engine::Entity& ball = *cannon->Shots().front();
    EXPECT_EQ(ball.tag(), "bombShot");
    EXPECT_EQ(ball.transform().position(), muzzle);
    EXPECT_FLOAT_EQ(ball.transform().lossyScale().x, 0.6f);
    auto* body = ball.GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 2.0f);
    app->StepFrame();
    // A seventh of full power (500 of 3500) of the level's full-shot speed, toward (0, 0, 10).
    const engine::Vec3 v = body->velocity();
    const float expected = 500.0f / 3500.0f * bomb::LevelFullShotSpeed();
    // The tolerance leaves room for what one physics step does to the speed.
    EXPECT_NEAR(glm::length(v), expected, 0.3f);
    const engine::Vec3 toCentre = glm::normalize(engine::Vec3(0.0f, 0.0f, 10.0f) - muzzle);
    // A dot product of 0.995 allows a little under 6 degrees between the flight and the line to
    // the centre.
    EXPECT_GT(glm::dot(glm::normalize(v), toCentre), 0.995f);
}

TEST_F(BombShotTest, AFullChargeCarriesAsFarAsTheLevelCannonsFullShot) {
    // Both fired level from 20 m up over open ground (nothing ahead to stop them): where each is
    // after a second of flight.
    OpenCannon("Build Scene");
    // Steps 50 frames, one second here, and measures along x and z alone, so the height lost in
    // falling does not count as distance.
    auto reach = [&](engine::Entity& ball, engine::Vec3 from) {
        for (int i = 0; i < 50; ++i) app->StepFrame();
        return glm::length(engine::Vec2(ball.transform().position().x - from.x,
                                        ball.transform().position().z - from.z));
    };
    engine::Entity& camera = *app->Find("Main Camera");
    camera.transform().SetPosition({0.0f, 20.0f, 0.0f});
    Charge(80);  // 50 per step up to 3500 and beyond: full
    // Taken after the camera has been moved and the charge has run, because the cannon hangs under
    // the camera. The level's ball starts from the same point.
    const engine::Vec3 from = parts.muzzle->transform().position();
    Release();
    const float classic = reach(*cannon->Shots().front(), from);

    engine::Entity& launcher = app->CreateEntity("LevelCannon");
    launcher.transform().SetPosition(from);
    auto& levelCannon = launcher.AddComponent<game::Cannon>();
    engine::Entity& levelBall = app->CreateEntity("LevelBall");
    // The level's ball is put together by hand with the mass from the level tuning, then fired at
    // full speed toward a point 100 m straight ahead, which keeps the shot level.
    levelBall.AddComponent<engine::SphereCollider>(0.5f);
    auto& levelBody = levelBall.AddComponent<engine::Rigidbody>();
    levelBody.SetMass(game::LevelTuning::Load().ballMass);
    auto& ballBehaviour = levelBall.AddComponent<game::Ball>();
    ballBehaviour.ballRigidbody = &levelBody;
    levelCannon.Fire(ballBehaviour, game::Constants::MAX_SPEED,
                     from + engine::Vec3(0.0f, 0.0f, 100.0f));
    const float level = reach(levelBall, from);

    // Without real flight the ratio below would compare two distances near zero and mean nothing.
    ASSERT_GT(level, 10.0f);
    EXPECT_NEAR(classic / level, 1.0f, 0.1f)
        << "classic " << classic << " m, level " << level << " m";
}

TEST_F(BombShotTest, ATapWithoutChargeClicksEmptyAndSpendsNothing) {
    // With limited balls a shot would show in the count, so 3 left proves that nothing was spent.
    OpenWithWall([](engine::Scene&, bomb& b) { b.limitedBalls = true; });
    Press();
    Release();  // no physics step in between
    app->StepFrame();
    EXPECT_TRUE(cannon->Shots().empty());
    EXPECT_EQ(bomb::remainingBalls, 3);
}

TEST_F(BombShotTest, ALimitedCannonFiresItsThreeBallsThenClicksEmpty) {
    OpenWithWall([](engine::Scene&, bomb& b) { b.limitedBalls = true; });
    for (int shot = 0; shot < 4; ++shot) {
        // Each try is charged, so the fourth stays empty because the balls are gone and not for
        // want of charge.
        Charge(5);
        Release();
        app->StepFrame();
    }
    EXPECT_EQ(cannon->Shots().size(), 3u);
    EXPECT_EQ(bomb::remainingBalls, 0);
}

TEST_F(BombShotTest, TheEditorsCannonIsUnlimitedAndOldBallsLeave) {
    OpenWithWall([](engine::Scene&, bomb& b) { b.shotLifetime = 1.0f; });
    for (int shot = 0; shot < 5; ++shot) {
        Charge(5);
        Release();
        app->StepFrame();
    }
    // The loop takes 5 * 6 = 30 frames, 0.6 s, so the first ball is still within its one second
    // and all five are counted. Five is also more than a limited cannon's three.
    EXPECT_EQ(cannon->Shots().size(), 5u);
    // 60 frames are 1.2 s, longer than the last ball's lifetime.
    for (int i = 0; i < 60; ++i) app->StepFrame();
    EXPECT_TRUE(cannon->Shots().empty());
    // The balls must leave the scene as well as the cannon's list.
    EXPECT_EQ(app->Find("ClassicBall"), nullptr);
}

}  // namespace
