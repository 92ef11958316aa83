/*
 * Fires the cannon in complete levels and follows each shot from the trigger to its results: the
 * ball taken from the pool, its aim and launch speed, the sounds, the lives and the score. Some
 * tests call the player's shoot method with a chosen power, while others hold and release the
 * button or the space key, so that input, charging and HUD are covered too. A launch takes effect
 * in the physics step after the shot, so frames must be stepped before a ball's speed means
 * anything.
 */
#include <fstream>
#include <sstream>

#include "LevelFixture.h"
#include "engine/anim/Animation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/AnalyticsClient.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/core/Constants.h"
#include "game/hud/LevelEndDialog.h"
#include "game/hud/LiveItem.h"
#include "game/hud/LiveItemContent.h"
#include "game/play/Ball.h"
#include "game/play/Cannon.h"
#include "game/play/GameController.h"
#include "game/play/PlayerController.h"

using game::Ball;
using game::GameState;

// Both accessors dereference pointers in `level`, which is filled while a level is built and
// emptied by Stop. Use them after loading, and fetch them again after each Restart.
class ShootingTest : public LevelTest {
protected:
    game::PlayerController& player() { return *level.play.playerController; }
    game::GameController& referee() { return *level.play.gameController; }
    // Turns the camera to look at a world point.
    void Look(engine::Vec3 at) { level.play.mainCamera->transform().LookAt(at); }
};

// Each case breaks one condition and keeps the others valid, so it is clear which one refused the
// shot. The "after the last ball" case, for instance, keeps five lives so that the state alone
// must block it.
TEST_F(ShootingTest, AShotThatIsNotAllowedPlaysTheEmptySoundAndSpendsNothing) {
    struct Case {
        const char* what;
        float power;
        GameState state;
        int lives;
    } cases[] = {
        {"no power", 0.0f, GameState::Playing, 5},
        {"paused", 50.0f, GameState::Paused, 5},
        {"after the last ball", 50.0f, GameState::LevelEnd, 5},
        {"no lives left", 2250.0f, GameState::Playing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        LoadFullLevel();
        int fired = 0;
        referee().OnBombFired += [&] { ++fired; };
        manager->GameState = c.state;
        referee().LiveCount = c.lives;
        // Drops whatever was started during loading, so that the list compared below holds just
        // this shot's sound.
        engine::AudioSystem::Of(*app).ClearStarted();
        player().OnShoot(c.power);
        EXPECT_EQ(SoundsStarted(), (std::vector<std::string>{"empty_click"}));
        EXPECT_EQ(ActiveBalls(), 0);
        EXPECT_EQ(fired, 0);
        EXPECT_EQ(referee().LiveCount, c.lives);
        EXPECT_FALSE(level.play.cannon->cannonAnimation->IsPlaying());
    }
}

TEST_F(ShootingTest, TheBallLeavesTheMuzzleForThePointUnderTheCrosshairOrAlongTheViewAtTheSky) {
    engine::Entity* wall = nullptr;
    LoadFullLevel(3, {}, 3, [&] {
        wall = &engine::CreatePrimitive(engine::PrimitiveType::Cube, "Wall");
        wall->transform().SetPosition({0.0f, 4.0f, 22.0f});  // 40 units in front of the camera
        wall->transform().SetLocalScale({30.0f, 8.0f, 1.0f});
    });
    engine::Entity& camera = *level.play.mainCamera;
    camera.transform().SetRotation(engine::Identity());  // straight ahead, at the wall
    const engine::Vec3 muzzle = level.play.cannon->BallFirePosition();
    auto hit = engine::Physics::Raycast(camera.transform().position(), camera.transform().forward(),
                                        100.0f);
    ASSERT_TRUE(hit);
    // The wall is 1 unit thick, so its near face lies half a unit before its centre: 40 - 0.5 =
    // 39.5. This also proves that the ray passed over the building and met the wall.
    EXPECT_NEAR(hit->distance, 39.5f, 0.01f);

    player().OnShoot(2250.0f);
    Ball& first = *player().balls[0];
    EXPECT_TRUE(first.entity().activeSelf());
    EXPECT_EQ(first.entity().tag(), "bombShot");
    EXPECT_NEAR(glm::distance(first.transform().position(), muzzle), 0.0f, 1e-4f);
    // The muzzle and the camera are in different places, so the line from the muzzle to the hit
    // point is not the camera's forward direction. Firing along the view would miss the point
    // under the crosshair.
    const engine::Vec3 aim = glm::normalize(hit->point - muzzle);
    EXPECT_NEAR(glm::dot(first.transform().forward(), aim), 1.0f, 1e-5f);
    EXPECT_TRUE(level.play.cannon->cannonAnimation->IsPlaying("canonAnimation"));
    EXPECT_EQ(SoundsStarted(), (std::vector<std::string>{"cannon_shot"}));

    // A force of 2250 for one 0.02 s step on a 1 kg ball: 45 m/s along the aim.
    app->StepFrame();
    const engine::Vec3 v = first.BallRigidbody()->velocity();
    // The tolerance of 0.5 leaves room for what else acts on the ball during that step, such as
    // gravity.
    EXPECT_NEAR(glm::dot(v, aim), 45.0f, 0.5f);

    camera.transform().SetRotation(engine::Euler({-80.0f, 30.0f, 0.0f}));  // at the sky
    ASSERT_FALSE(engine::Physics::Raycast(camera.transform().position(),
                                          camera.transform().forward(), 100.0f));
    player().OnShoot(50.0f);
    Ball& second = *player().balls[1];
    // Forward alone would leave the roll around it open; forward and up together fix the whole
    // rotation.
    EXPECT_NEAR(glm::dot(second.transform().forward(), camera.transform().forward()), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(second.transform().up(), camera.transform().up()), 1.0f, 1e-5f)
        << "the camera's rotation";
    EXPECT_EQ(referee().LiveCount, 3);
}

TEST_F(ShootingTest, BallsComeFromThePoolInOrderAndACollectedBallIsHandedOutFirst) {
    LoadFullLevel();
    ASSERT_EQ(player().balls.size(), 5u);
    EXPECT_EQ(ActiveBalls(), 0);
    // GetBall does not reserve what it returns. The ball stays available until a shot activates
    // it, so the first shot below still takes this one.
    EXPECT_EQ(player().GetBall(), player().balls[0].get());

    player().OnShoot(500.0f);
    player().OnShoot(500.0f);
    EXPECT_EQ(ActiveBalls(), 2);
    EXPECT_EQ(player().GetBall(), player().balls[2].get());

    // The first ball falls into the collecting floor under the field.
    Ball& first = *player().balls[0];
    first.transform().SetPosition({0.0f, -11.0f, 0.0f});
    Frames(2);
    EXPECT_TRUE(first.IsAvailable());
    EXPECT_EQ(first.entity().tag(), "bombShot");
    EXPECT_EQ(player().GetBall(), &first);

    // Uses up the pool by activating all five balls without firing, which forces the next request
    // to clone a sixth.
    for (const auto& b : player().balls) b->entity().SetActive(true);
    Ball* sixth = player().GetBall();
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(player().balls.size(), 6u);
    EXPECT_EQ(player().balls.back().get(), sixth);
    EXPECT_FALSE(sixth->IsAvailable()) << "a ball cloned past the pool is left active";
}

TEST_F(ShootingTest, WithVideoWatchedEachBallGetsItsOwnColour) {
    struct Case {
        const char* value;
        // The value must match "true" exactly, so "TRUE" counts as not watched. The null entry
        // leaves the setting unwritten to cover a player who has none.
        bool coloured;
    } cases[] = {{"true", true}, {"false", false}, {"TRUE", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        Restart();
        // Written between Restart and loading, so that the new app already holds the value when
        // the level is built.
        if (c.value) app->settings().SetString("videoWatched", c.value);
        LoadFullLevel();
        const engine::Color plain =
            level.play.ballPrototype->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color;
        player().OnShoot(100.0f);
        player().OnShoot(100.0f);
        // Reads the ball's own material, whereas the template is read through the shared one.
        // Tinting the shared material would recolour the template, which the last check rules out.
        engine::Color first =
            player().balls[0]->GetComponent<engine::MeshRenderer>()->material()->color;
        engine::Color second =
            player().balls[1]->GetComponent<engine::MeshRenderer>()->material()->color;
        EXPECT_EQ(first != plain, c.coloured);
        EXPECT_EQ(first != second, c.coloured);
        EXPECT_FLOAT_EQ(first.a, 1.0f);
        EXPECT_EQ(
            level.play.ballPrototype->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color,
            plain)
            << "the template keeps its colour";
    }
}

// The player's own road: hold the shoot button on the screen, let go.
TEST_F(ShootingTest, HoldingAndReleasingTheShootButtonFiresABallAndEmptiesALife) {
    LoadFullLevel();
    Frames(1);
    engine::Entity& shoot = level.hud.shootButton->entity();
    const engine::Vec3 muzzle = level.play.cannon->BallFirePosition();
    Press(shoot);
    // Holds the button for 20 × 0.02 = 0.4 s so that power builds up; a shot without power would
    // be refused.
    Frames(20);
    finger->Release();
    app->StepFrame();  // the release fires, after this frame's physics step
    app->StepFrame();  // the launch force acts in the next one
    ASSERT_EQ(ActiveBalls(), 1);
    Ball& ball = *player().balls[0];
    // With a 1 kg ball and one 0.02 s step, 5 m/s takes a force of 250, so this also shows that
    // the hold really charged the shot.
    EXPECT_GT(glm::length(ball.BallRigidbody()->velocity()), 5.0f);
    // Even at the 45 m/s of a 2250 shot, one step carries the ball 45 × 0.02 = 0.9 units, well
    // inside the limit.
    EXPECT_LT(glm::distance(ball.transform().position(), muzzle), 1.5f)
        << "it starts at the muzzle";
    EXPECT_EQ(referee().LiveCount, 4);

    auto& stack = level.hud.liveItemContent->liveItemStack;
    EXPECT_EQ(stack.size(), 4u);
    // A spent life keeps its icon and has its fill image switched off, so the disabled images are
    // counted rather than the children.
    int empty = 0;
    for (engine::Transform* icon : level.hud.liveItemContent->transform().children())
        empty += !icon->entity().GetComponent<game::LiveItem>()->FillImage()->enabled();
    EXPECT_EQ(empty, 1);

    std::ifstream analytics(engine::AnalyticsClient::Of(*app).file());
    std::stringstream text;
    text << analytics.rdbuf();
    EXPECT_NE(text.str().find("\"BombFired\""), std::string::npos);
}

TEST_F(ShootingTest, SpaceHeldAndReleasedFiresABall) {
    LoadFullLevel();
    Frames(1);
    finger->KeyDown(engine::Key::Space);
    Frames(20);
    finger->KeyUp(engine::Key::Space);
    // Two frames, as with the button: one for the release to fire and one for the launch force to
    // act.
    Frames(2);
    ASSERT_EQ(ActiveBalls(), 1);
    EXPECT_GT(glm::length(player().balls[0]->BallRigidbody()->velocity()), 5.0f);
    EXPECT_EQ(referee().LiveCount, 4);
}

// Real physics end to end: a full-power ball at the building knocks blocks off their foundation
// onto the ground, where they score; a tap barely leaves the muzzle.
TEST_F(ShootingTest, AFullPowerShotAtTheBuildingScoresAndATapDropsNearTheCannon) {
    LoadFullLevel(3);
    std::vector<int> scores;
    referee().OnScoreUpdated += [&](int s) { scores.push_back(s); };
    // Blocks are placed at height 0.7, half a metre above the foundation's top at 0.2, so they
    // begin at rest. Any score in these two seconds would mean that the building collapses
    // unaided.
    Seconds(2.0);
    ASSERT_TRUE(scores.empty()) << "the building stands on its own";

    player().OnShoot(2250.0f);
    Seconds(4.0);
    EXPECT_FALSE(scores.empty()) << "at least one block was knocked onto the ground";

    const engine::Vec3 muzzle = level.play.cannon->BallFirePosition();
    Ball& tap = *player().GetBall();  // the one the next shot takes
    player().OnShoot(50.0f);
    ASSERT_FALSE(tap.IsAvailable());
    Seconds(1.0);
    const engine::Vec3 p = tap.transform().position();
    // Compares horizontal distance only, since the ball also drops. A power of 50 gives 50 × 0.02
    // = 1 m/s, about one unit in the second waited.
    EXPECT_LT(glm::length(engine::Vec2(p.x - muzzle.x, p.z - muzzle.z)), 2.0f);
}

TEST_F(ShootingTest, WithoutItsSoundsTheCannonSaysSoAndStillFires) {
    // Must come before loading: the warnings are expected before any shot, so the sounds are
    // looked up while the level is set up.
    app->resources().Clear();
    LoadFullLevel();
    EXPECT_TRUE(
        engine::Log::Contains(engine::LogLevel::Warning, "Sound \"cannon_shot\" is missing"));
    EXPECT_TRUE(
        engine::Log::Contains(engine::LogLevel::Warning, "Sound \"empty_click\" is missing"));
    player().OnShoot(0.0f);
    player().OnShoot(1000.0f);
    EXPECT_EQ(ActiveBalls(), 1);
    EXPECT_TRUE(SoundsStarted().empty());
    EXPECT_EQ(referee().LiveCount, 4);
}

// Five shots through the shoot button, as a finger would: lost when the building stands, won
// with the score and the best score when it falls.
TEST_F(ShootingTest, FiveShotsByFingerEndTheLevelWithTheRightDialog) {
    struct Case {
        const char* what;
        bool atTheBuilding;
    } cases[] = {{"every ball at the sky", false}, {"the first ball at a tower", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        LoadLevel([this](engine::Scene& scene) {
            engine::Entity& land = Land(scene);
            Foundation();
            engine::Entity& target = Target({0.0f, 1.5f, 0.0f});
            // Stacks three touching blocks with centres at 0.7, 1.7 and 2.7; the aimed shot looks
            // at 1.7, the middle one.
            for (int i = 0; i < 3; ++i) Block({0.0f, 0.7f + 1.0f * float(i), 0.0f});
            level = game::BuildLevel(scene, {&land, &target});
        });
        Frames(2);
        engine::Entity& camera = *level.play.mainCamera;
        engine::Entity& shoot = level.hud.shootButton->entity();
        for (int shot = 0; shot < 5; ++shot) {
            // Only the first ball may touch the tower. The others go up and away from it, so they
            // use up the lives without changing the score.
            if (c.atTheBuilding && shot == 0)
                camera.transform().LookAt(engine::Vec3(0.0f, 1.7f, 0.0f));
            else
                camera.transform().SetRotation(engine::Euler({-60.0f, 180.0f, 0.0f}));
            Press(shoot);
            Frames(50);
            finger->Release();
            Frames(2);
        }
        EXPECT_EQ(level.play.gameController->LiveCount, 0);
        EXPECT_EQ(level.hud.liveItemContent->RemainingLives(), 0);
        // Outlasts the five-second grace period, so a level that was not won has been declared
        // lost by now.
        Seconds(5.5);
        game::LevelEndDialog& dialog = *level.hud.levelEndDialog;
        ASSERT_TRUE(dialog.entity().activeSelf());
        const std::string& text = dialog.levelEndMessageText->text;
        if (c.atTheBuilding) {
            const int score = level.play.gameController->LevelScore();
            // One block of three is not enough for the win: 0.4 of 126 is 50.4, above 42, while
            // two blocks give 84. The score is not fixed exactly because a third block or a bonus
            // may add to it.
            EXPECT_GE(score, 84);
            // The best score equals this one because Restart began with an empty data folder, so
            // there is no earlier result to beat.
            EXPECT_EQ(text, "Level Complete!\nYour Score: " + std::to_string(score) +
                                "\nYour Best Score: " + std::to_string(score));
            EXPECT_TRUE(dialog.nextLevelButton->entity().activeSelf());
        } else {
            EXPECT_EQ(text, "You'll do better next time!");
            EXPECT_EQ(level.play.gameController->LevelScore(), 0);
        }
    }
}
