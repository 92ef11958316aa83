/*
 * Checks how a level is scored, won and lost, and how fallen blocks turn into points. The first
 * fixture loads elements that carry just a tag and drives the controller by invoking its score and
 * shot events, so the outcome rests on the numbers; the second lets real contacts reach an
 * observer that reports to the controller. Both keep raw pointers into the loaded scene, so these
 * are set while the scene is built, and callbacks are attached once loading has returned.
 */
#include <fstream>
#include <sstream>

#include "LevelFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/GameServices.h"
#include "game/core/Constants.h"
#include "game/core/ProgressService.h"
#include "game/core/Tags.h"
#include "game/play/BuildingDamageObserver.h"
#include "game/play/GameController.h"

using game::Constants;
using game::GameController;
using game::GameState;

// A level of tagged elements and a controller alone, fed scores and shots by hand.
class GameControllerTest : public LevelTest {
protected:
    // Empties the records first because Restart replaces the app but leaves these vectors alone,
    // so a test looping over cases would otherwise count callbacks from the case before. Record
    // comes last, as the controller and manager it subscribes to exist only once LoadLevel has
    // run.
    void LoadElements(int elements) {
        calls.clear();
        scores.clear();
        progress.clear();
        LoadLevel([this, elements](engine::Scene& scene) {
            TaggedElements(elements);
            controller = &scene.CreateEntity("GameController").AddComponent<GameController>();
        });
        Record();
    }
    // Writes down every outward callback, with the best score stored when it ran.
    void Record() {
        // Reads the store when a callback runs, not when it is subscribed, so a suffix of "@0" on
        // a win shows that the new best had not yet been written.
        auto stored = [] { return game::ProgressService::GetLevelScore("Level1"); };
        controller->OnGameSuccess +=
            [this, stored] { calls.push_back("success@" + std::to_string(stored())); };
        controller->OnGameSuccessWithScore += [this, stored](int s) {
            calls.push_back("successWithScore " + std::to_string(s) + "@" +
                            std::to_string(stored()));
        };
        controller->OnGameFail += [this] { calls.push_back("fail"); };
        controller->OnScoreUpdated += [this](int s) { scores.push_back(s); };
        controller->OnProgress += [this](float p) { progress.push_back(p); };
        manager->OnLevelSuccess +=
            [this, stored] { calls.push_back("manager success@" + std::to_string(stored())); };
        manager->OnLevelFail += [this] { calls.push_back("manager fail"); };
    }
    // Delivers one element's points per turn without moving or retagging anything; at 42 points
    // each, Fall(8) brings in 336.
    void Fall(int elements) {
        for (int i = 0; i < elements; ++i) controller->OnScore.Invoke(Constants::SCORE_MULTIPLIER);
    }
    void Fire(int balls) {
        for (int i = 0; i < balls; ++i) controller->OnBombFired.Invoke();
    }

    GameController* controller = nullptr;
    std::vector<std::string> calls;
    std::vector<int> scores;
    std::vector<float> progress;
};

TEST_F(GameControllerTest,
       TwentyElementsAreWonOnTheEighthFallAndTheCallbacksFireOnceBeforeTheStore) {
    LoadElements(20);
    // Twenty elements at 42 points make 840. The win comes at 336, which is 0.4 of that and
    // exactly eight elements.
    EXPECT_EQ(controller->maximumPossibleScore, 840);
    EXPECT_EQ(controller->allElementsOfBuilding.size(), 20u);
    EXPECT_EQ(manager->GameState, GameState::Playing);
    EXPECT_EQ(controller->LiveCount, 5);

    Fall(1);
    ASSERT_EQ(progress.size(), 1u);
    // Progress is measured against the winning score, not the maximum: 42 / 336 = 0.125, where 42
    // / 840 would give 0.05.
    EXPECT_FLOAT_EQ(progress[0], 0.125f);
    Fall(6);
    EXPECT_EQ(controller->LevelScore(), 294);
    EXPECT_FALSE(controller->LevelEnd()) << "seven elements (294) are short of 336";
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(game::ProgressService::GetLevelScore("Level1"), 0)
        << "nothing is stored before the win";

    Fall(1);
    EXPECT_TRUE(controller->LevelEnd());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    const std::vector<std::string> expected = {"success@0", "successWithScore 336@0",
                                               "manager success@0"};
    EXPECT_EQ(calls, expected) << "in order, each once, all before the progress is stored";
    EXPECT_EQ(game::ProgressService::GetLevelScore("Level1"), 336);
    EXPECT_EQ(app->settings().GetInt("Level2"), 1) << "the next level is unlocked";
    EXPECT_TRUE(engine::Log::Contains("level completed"));
    EXPECT_EQ(manager->GameState, GameState::Playing) << "a won level can still be played on";

    Fall(1);
    EXPECT_EQ(calls, expected) << "a later fall does not win again";
    EXPECT_EQ(game::ProgressService::GetLevelScore("Level1"), 378)
        << "it raises the stored best again";
    // Progress is not capped at the win: the ninth fall gives 378 / 336 = 1.125.
    EXPECT_GT(progress.back(), 1.0f);
    EXPECT_EQ(scores, (std::vector<int>{42, 84, 126, 168, 210, 252, 294, 336, 378}));
}

TEST_F(GameControllerTest, TheFifthBallEndsPlayAndFiveGameSecondsLaterTheLevelIsLost) {
    LoadElements(20);
    Fire(4);
    EXPECT_EQ(manager->GameState, GameState::Playing);
    Fire(1);
    EXPECT_EQ(controller->LiveCount, 0);
    EXPECT_EQ(manager->GameState, GameState::LevelEnd);
    EXPECT_TRUE(controller->levelFailToleranceTimerCoroutine.IsRunning());

    // The grace period stands still while the game is paused.
    app->time().timeScale = 0.0f;
    // At normal speed 500 frames of 0.02 s would be ten seconds, twice the grace period. Frames
    // are counted here because Seconds waits for game time to pass, which it does not at a time
    // scale of zero.
    Frames(500);
    EXPECT_TRUE(calls.empty());
    app->time().timeScale = 1.0f;

    Seconds(4.9);
    EXPECT_TRUE(calls.empty());
    Fire(1);  // one more shot during the grace period starts no second timer
    // This brings the total to 5.1 s after the fifth ball. A timer restarted by the extra shot at
    // 4.9 s would not be due until 9.9 s.
    Seconds(0.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"fail", "manager fail"}));
    EXPECT_TRUE(controller->levelFailed);
    EXPECT_FALSE(controller->levelFailToleranceTimerCoroutine.IsRunning());
    // Reaches 11.1 s, beyond the point where a second timer started by the extra shot would have
    // run out and added more calls.
    Seconds(6.0);
    EXPECT_EQ(calls.size(), 2u) << "the failure fires once";

    const size_t before = scores.size();
    Fall(8);
    EXPECT_EQ(scores.size(), before) << "scores after the loss are ignored";
    EXPECT_EQ(controller->LevelScore(), 0);
    EXPECT_FALSE(controller->LevelEnd());

    std::ifstream analytics(engine::AnalyticsClient::Of(*app).file());
    std::stringstream text;
    text << analytics.rdbuf();
    size_t fired = 0;
    // The search resumes one character past each match so that it moves on to the next event. The
    // app is still running, so the events have to be in the file by now.
    for (size_t at = text.str().find("\"BombFired\""); at != std::string::npos;
         at = text.str().find("\"BombFired\"", at + 1))
        ++fired;
    // Four shots, the fifth and the one in the grace period: a shot is reported even when no lives
    // are left.
    EXPECT_EQ(fired, 6u);
}

// Covers both orders of winning and running out of balls. Each case waits 2 s and then 4 s after
// the fifth ball, so the five-second timer would have expired in either one.
TEST_F(GameControllerTest, AWonLevelStaysWonWhenTheGracePeriodEnds) {
    struct Case {
        const char* what;
        bool winFirst;
    } cases[] = {{"won, then the last balls fired", true},
                 {"last ball fired, then won during the grace period", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        LoadElements(20);
        if (c.winFirst) Fall(8);
        Fire(5);
        Seconds(2.0);
        if (!c.winFirst) Fall(8);
        ASSERT_TRUE(controller->LevelEnd());
        Seconds(4.0);
        EXPECT_FALSE(controller->levelFailed);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "fail"), 0);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "manager fail"), 0);
        EXPECT_FALSE(controller->levelFailToleranceTimerCoroutine.IsRunning());
        Fall(1);
        EXPECT_EQ(scores.back(), 378) << "the won level still takes points";
    }
}

TEST_F(GameControllerTest, BothAchievementsNeedAFirstBallWinWithEveryElementDownAndTheBonus) {
    struct Case {
        const char* what;
        int ballsFired;
        bool signedIn;
        bool maximum, oneShot;
    } cases[] = {
        {"first ball, every element, bonus for four", 1, true, true, true},
        {"second ball, every element, bonus for three", 2, true, false, false},
        {"first ball while signed out", 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        // Has to follow Restart, which gives the new app a data folder of its own, and is set
        // before the level loads.
        if (!c.signedIn) app->settings().SetInt(engine::GameServices::kSignedOutKey, 1);
        LoadElements(3);
        Fire(c.ballsFired);
        Fall(3);
        // The bonus arrives through the same event as the element points. One ball fired leaves 5
        // - 1 = 4 shares and two leave 3, so the second case misses the maximum although every
        // element is down.
        controller->OnScore.Invoke(Constants::REMAINING_LIVE_MULTIPLIER *
                                   (Constants::LIVE_COUNT - c.ballsFired));
        Frames(2);
        auto& services = engine::GameServices::Of(*app);
        EXPECT_EQ(services.IsUnlocked(Constants::MAXIMUM_SCORE_ACH_ID()), c.maximum);
        EXPECT_EQ(services.IsUnlocked(Constants::ONE_SHOT_ONE_KILL_ACH_ID()), c.oneShot);
    }
}

// With a maximum of zero, a score of zero already equals it; the level must still not count as
// won, and the timer must run to its end.
TEST_F(GameControllerTest, ALevelWithoutElementsCanOnlyBeLost) {
    LoadElements(0);
    EXPECT_EQ(controller->maximumPossibleScore, 0);
    Fire(5);
    Seconds(5.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"fail", "manager fail"}));
}

TEST_F(GameControllerTest, LoadLevelClearsTheOutcome) {
    LoadElements(20);
    Fall(8);
    // Set by hand because a won level does not go on to fail, so play alone would not leave both
    // outcomes set for LoadLevel to clear.
    controller->levelFailed = true;
    controller->LoadLevel(0);
    EXPECT_FALSE(controller->LevelEnd());
    EXPECT_FALSE(controller->levelFailed);
}

// The ground, blocks dropping on it and a ball, with real contacts.
class DamageObserverTest : public LevelTest {
protected:
    void LoadGround(const std::function<void(engine::Scene&)>& more) {
        LoadLevel([this, more](engine::Scene& scene) {
            engine::Entity& land = Land(scene);
            controller = &scene.CreateEntity("GameController").AddComponent<GameController>();
            land.AddComponent<game::BuildingDamageObserver>().gameController = controller;
            more(scene);
        });
        // Attached after the first frame has run, so whatever `more` builds must start high enough
        // not to land within that single 0.02 s step.
        controller->OnScoreUpdated += [this](int s) { scores.push_back(s); };
    }
    GameController* controller = nullptr;
    std::vector<int> scores;
};

TEST_F(DamageObserverTest, ABlockScoresOnceHoweverOftenItLandsAndABallNever) {
    engine::Entity* block = nullptr;
    engine::Entity* ball = nullptr;
    LoadGround([&](engine::Scene&) {
        block = &Block({0.0f, 3.0f, 0.0f});
        ball = &engine::CreatePrimitive(engine::PrimitiveType::Sphere, "Ball");
        ball->SetTag("bombShot");
        ball->transform().SetPosition({5.0f, 3.0f, 0.0f});
        ball->AddComponent<engine::Rigidbody>();
    });
    for (int drop = 0; drop < 3; ++drop) {
        block->transform().SetPosition({0.0f, 3.0f, 0.0f});
        // Clears the speed left from the previous drop, so each one starts from rest. The centre
        // then falls from 3 to about 0.5, which is why a height below 1 proves the landing.
        block->GetComponent<engine::Rigidbody>()->SetVelocity(engine::Vec3(0.0f));
        Seconds(1.5);
        EXPECT_LT(block->transform().position().y, 1.0f)
            << "drop " << drop << " reached the ground";
    }
    EXPECT_EQ(scores, (std::vector<int>{42}));
    EXPECT_EQ(block->tag(), game::tags::kFallen);
    EXPECT_EQ(ball->tag(), "bombShot");
}

TEST_F(DamageObserverTest, AnObserverOnAStandingElementCountsOnlyOnceItHasFallen) {
    engine::Entity* base = nullptr;
    engine::Entity* top = nullptr;
    LoadLevel([&](engine::Scene& scene) {
        Land(scene);  // no observer of its own here
        controller = &scene.CreateEntity("GameController").AddComponent<GameController>();
        // The base fills heights 0 to 1 and the top block starts with its underside at 1.5, so it
        // drops half a metre and makes a real contact with the observer's element.
        base = &Block({0.0f, 0.5f, 0.0f}, "Base");
        base->AddComponent<game::BuildingDamageObserver>().gameController = controller;
        top = &Block({0.0f, 2.0f, 0.0f}, "Top");
    });
    controller->OnScoreUpdated += [this](int s) { scores.push_back(s); };
    Seconds(1.0);
    EXPECT_TRUE(scores.empty()) << "an element resting on a standing element has not fallen";
    EXPECT_EQ(top->tag(), game::tags::kBlock);

    base->SetTag(game::tags::kFallen);
    // Lifts the block clear of the base so that it lands anew, this time on an element tagged as
    // fallen.
    top->transform().SetPosition({0.0f, 2.5f, 0.0f});
    Seconds(1.0);
    EXPECT_EQ(top->tag(), game::tags::kFallen);
    EXPECT_EQ(scores, (std::vector<int>{42}));
}

// No controller is created at all, so the observer's pointer stays unset. The landing must then be
// logged and leave the tag alone, rather than mark an element as fallen without scoring it.
TEST_F(DamageObserverTest, AnObserverWithoutAControllerIsLoggedAndLeavesTheElementStanding) {
    engine::Entity* block = nullptr;
    LoadLevel([&](engine::Scene& scene) {
        Land(scene).AddComponent<game::BuildingDamageObserver>();
        block = &Block({0.0f, 1.0f, 0.0f});
    });
    Seconds(1.0);
    EXPECT_EQ(block->tag(), game::tags::kBlock);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning,
                                      "BuildingDamageObserver on Land has no gameController"));
}
