// The classic scoring: blocks landing on a counting surface, the level-end flags and texts,
// the level-end bookkeeping, and the round that raises the flags.
#include "ClassicTest.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/Rigidbody.h"
#include "game/classic/ClassicRound.h"
#include "game/core/Tags.h"

namespace {

using game::bomb;
using game::pointsystem;
using game::score;

// A one-metre cube with a tag. Without a Rigidbody it stays where it is put, and others can land
// on it.
engine::Entity& Box(engine::Scene& scene, const char* name, engine::Vec3 at, const char* tag,
                    bool moving) {
    engine::Entity& e = scene.CreateEntity(name);
    engine::AddPrimitiveComponents(e, engine::PrimitiveType::Cube);
    e.transform().SetPosition(at);
    e.SetTag(tag);
    if (moving) e.AddComponent<engine::Rigidbody>();
    return e;
}

// Lets real physics drop a block on a surface that carries a pointsystem, so the points come from
// collisions and not from calls made by the test.
class ScoringTest : public ClassicTest {
protected:
    // A counting ground with its top at y = 0 and one block of the building above it.
    void OpenGroundAndBlock(float height = 2.0f) {
        Open("Yard", [this, height](engine::Scene& scene) {
            engine::Entity& ground = scene.CreateEntity("Ground");
            ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
            ground.AddComponent<engine::BoxCollider>(engine::Vec3(20.0f, 1.0f, 20.0f));
            ground.AddComponent<pointsystem>();
            block = &Box(scene, "Block", {0.0f, height, 0.0f}, game::tags::kBlock, true);
        });
    }
    // 100 frames are two seconds, time enough for the block to land and settle.
    void Fall(int frames = 100) {
        for (int i = 0; i < frames; ++i) app->StepFrame();
    }
    engine::Entity* block = nullptr;
};

TEST_F(ScoringTest, ABlockThatLandsAndLandsAgainScoresOnce) {
    OpenGroundAndBlock();
    Fall();
    // One landing gives 42 points and changes the block's tag. The new tag marks it as counted, so
    // landing again adds nothing.
    EXPECT_EQ(pointsystem::point, 42);
    EXPECT_EQ(block->tag(), game::tags::kFallen);
    // Thrown up again, it comes down a second time.
    block->GetComponent<engine::Rigidbody>()->SetVelocity({0.0f, 6.0f, 0.0f});
    Fall();
    // A block at rest has its centre at 0.5. Without this check the unchanged points could also
    // mean that it had not come down yet.
    EXPECT_LT(block->transform().position().y, 0.6f);
    EXPECT_EQ(pointsystem::point, 42);
}

TEST_F(ScoringTest, OnlyTheReceiversTagDecidesWhetherALandingScores) {
    // The receiver needs a pointsystem, and even then a receiver tagged as a standing block gives
    // nothing. Once its tag says fallen, the same landing scores.
    struct Case {
        const char* receiverTag;
        bool counting;  // the receiver carries a pointsystem
        int points;
    } cases[] = {
        {game::tags::kBlock, true, 0},  // a standing block that counts: nothing
        {game::tags::kBlock, false, 0},
        {game::tags::kFallen, true, 42},  // a fallen block that counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.receiverTag) + (c.counting ? " counting" : ""));
        // Points are class-wide, so each case starts over from zero.
        Start(1.0 / 50.0);
        engine::Entity* falling = nullptr;
        Open("Yard", [&](engine::Scene& scene) {
            engine::Entity& receiver =
                Box(scene, "Receiver", {0.0f, 0.5f, 0.0f}, c.receiverTag, false);
            if (c.counting) receiver.AddComponent<pointsystem>();
            falling = &Box(scene, "Falling", {0.0f, 2.5f, 0.0f}, game::tags::kBlock, true);
        });
        Fall();
        // The receiver's top is at 1.0, so a block resting on it has its centre at 1.5.
        EXPECT_LT(falling->transform().position().y, 1.6f) << "it landed";
        EXPECT_EQ(pointsystem::point, c.points);
        // The tag changes together with the score; a landing that did not count leaves the block
        // able to score later.
        EXPECT_EQ(falling->tag(), c.points ? game::tags::kFallen : game::tags::kBlock);
    }
}

TEST_F(ScoringTest, OpeningASceneClearsTheFlagsAndTwoRoundsAddUpInThePoints) {
    OpenGroundAndBlock();
    Fall();
    ASSERT_EQ(pointsystem::point, 42);
    // The flags are class-wide and outlive the scene, so all three are raised to prove that the
    // next scene lowers them.
    score::bolumBitti = score::bolumTamamenBitti = score::bolumKaybedildi = true;

    Open("Second Yard", [this](engine::Scene& scene) {
        // This component clears the flags and notes the points at opening; the first yard had
        // none.
        scene.CreateEntity("Score").AddComponent<score>();
        engine::Entity& ground = scene.CreateEntity("Ground");
        ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<engine::BoxCollider>(engine::Vec3(20.0f, 1.0f, 20.0f));
        ground.AddComponent<pointsystem>();
        block = &Box(scene, "Block", {0.0f, 2.0f, 0.0f}, game::tags::kBlock, true);
    });
    EXPECT_FALSE(score::bolumBitti);
    EXPECT_FALSE(score::bolumTamamenBitti);
    EXPECT_FALSE(score::bolumKaybedildi);
    EXPECT_EQ(score::RoundPoints(), 0);
    Fall();
    // The total runs on from the first yard, 42 + 42, while the round counts from the 42 noted at
    // opening.
    EXPECT_EQ(pointsystem::point, 84);
    EXPECT_EQ(score::RoundPoints(), 42);
}

TEST_F(ScoringTest, ScoreFindsItsTextsByNameWhenTheSceneLeavesThemEmpty) {
    score* found = nullptr;
    Open("Texts", [&](engine::Scene& scene) {
        scene.CreateEntity("LevelWonText").AddComponent<engine::Text>();
        scene.CreateEntity("LevelLoseText").AddComponent<engine::Text>();
        // None of its text fields is set here, so whatever they hold after the first frame was
        // looked up.
        found = &scene.CreateEntity("Score").AddComponent<score>();
    });
    EXPECT_EQ(found->levelWonTextObject.get(), app->Find("LevelWonText"));
    EXPECT_EQ(found->levelLoseTextObject.get(), app->Find("LevelLoseText"));
    EXPECT_EQ(found->levelWonText.get(), app->Find("LevelWonText")->GetComponent<engine::Text>());
    EXPECT_EQ(found->levelLoseText.get(), app->Find("LevelLoseText")->GetComponent<engine::Text>());
}

TEST_F(ScoringTest, LevelCompletedUnlocksTheNextLevelAndKeepsTheBestOnlyForNumberedLevels) {
    // The name must be "Level" followed by digits and nothing else: a missing number, a trailing
    // letter, a sign or a prefix all disqualify it, while zero is accepted. The two Level3 rows
    // show that 100 replaces no stored best but does not lower one of 250.
    struct Case {
        const char* scene;
        int storedBest;
        const char* nextKey;  // nullptr: nothing may be stored
        int best;
    } cases[] = {
        {"Level3", 0, "Level4", 100}, {"Level3", 250, "Level4", 250},
        {"Level0", 0, "Level1", 100}, {"Classic Level", 0, nullptr, 0},
        {"Level", 0, nullptr, 0},     {"Level3b", 0, nullptr, 0},
        {"Level-2", 0, nullptr, 0},   {"MyLevel2", 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Start(1.0 / 50.0);
        // Start keeps the data folder, so keys stored by the row before would still be there.
        app->settings().DeleteAll();
        const std::string bestKey = std::string(c.scene) + "score";
        if (c.storedBest) app->settings().SetInt(bestKey, c.storedBest);
        score* s = nullptr;
        Open(c.scene,
             [&](engine::Scene& scene) { s = &scene.CreateEntity("Score").AddComponent<score>(); });
        // Set after opening, when the round began at zero, so the round's points and the total are
        // both 100.
        pointsystem::point = 100;
        s->LevelCompleted();
        if (c.nextKey) {
            EXPECT_EQ(app->settings().GetInt(c.nextKey), 1);
            EXPECT_EQ(app->settings().GetInt(bestKey), c.best);
        } else {
            // These are the keys a loosely read name could have led to, such as Level3 or Level4
            // from "Level3b".
            for (const char* key : {"Level1", "Level0", "Level3", "Level4"})
                EXPECT_FALSE(app->settings().HasKey(key)) << key;
            EXPECT_FALSE(app->settings().HasKey(bestKey));
            bool logged = false;
            // The refusal must also leave a message in the log, which Start cleared for this row.
            for (const auto& line : engine::Log::Captured())
                logged |= line.text.find("is not a numbered level") != std::string::npos;
            EXPECT_TRUE(logged);
        }
    }
}

TEST_F(ScoringTest, TheWaitingRoutinesEndOnTheirFlags) {
    score* s = nullptr;
    engine::Entity* lost = nullptr;
    Open("Texts", [&](engine::Scene& scene) {
        lost = &scene.CreateEntity("LevelLoseText");
        lost->AddComponent<engine::Text>();
        // Hidden at first, so its being active later shows that the routine did it.
        lost->SetActive(false);
        s = &scene.CreateEntity("Score").AddComponent<score>();
        s->levelLoseTextObject = lost;
        s->levelLoseText = lost->GetComponent<engine::Text>();
    });
    engine::RoutineHandle win = s->StartRoutine(s->WaitForWin());
    engine::RoutineHandle lose = s->StartRoutine(s->WaitForLose());
    // The first flag alone must not end the wait for the win; the routine goes on until the second
    // is raised as well.
    score::bolumBitti = true;
    app->RunFrames(3);
    EXPECT_TRUE(win.IsRunning()) << "won but not completely finished";
    score::bolumTamamenBitti = true;
    app->RunFrames(2);
    EXPECT_FALSE(win.IsRunning());
    // The two routines wait on different flags, so finishing the win leaves the other running and
    // its text hidden.
    EXPECT_TRUE(lose.IsRunning());
    EXPECT_FALSE(lost->activeSelf());
    score::bolumKaybedildi = true;
    app->RunFrames(2);
    EXPECT_FALSE(lose.IsRunning());
    EXPECT_TRUE(lost->activeSelf());
    EXPECT_EQ(lost->GetComponent<engine::Text>()->text, "Level lose :( \nTry again.");
}

// Runs the round's rules without physics: a test changes the tags, points and ball count itself,
// then steps frames for the round to notice.
class RoundTest : public ClassicTest {
protected:
    // Ten standing blocks (no physics: the test decides what falls) and a round over them.
    void OpenRound() {
        Open("Classic Level", [this](engine::Scene& scene) {
            won = &scene.CreateEntity("LevelWonText");
            won->AddComponent<engine::Text>();
            won->SetActive(false);
            lost = &scene.CreateEntity("LevelLoseText");
            lost->AddComponent<engine::Text>();
            lost->SetActive(false);
            auto& s = scene.CreateEntity("Score").AddComponent<score>();
            s.levelWonTextObject = won;
            s.levelWonText = won->GetComponent<engine::Text>();
            s.levelLoseTextObject = lost;
            s.levelLoseText = lost->GetComponent<engine::Text>();
            auto& round = scene.CreateEntity("Round").AddComponent<game::ClassicRound>();
            // The round works through this score component, whose texts are set above, before
            // either has run a frame.
            round.levelScore = &s;
            balls = &scene.CreateEntity("Balls").AddComponent<engine::Text>();
            round.ballsText = balls;
            for (int i = 0; i < 10; ++i) {
                engine::Entity& b = scene.CreateEntity("Block");
                b.SetTag(game::tags::kBlock);
                blocks.push_back(&b);
            }
        });
    }
    // Marks the first `count` blocks still standing as fallen and adds 42 for each, the same two
    // changes a landing makes. Blocks already down are passed over, so Topple(3) and then
    // Topple(1) leave four fallen.
    void Topple(int count) {
        for (engine::Entity* b : blocks)
            if (count > 0 && b->CompareTag(game::tags::kBlock)) {
                b->SetTag(game::tags::kFallen);
                pointsystem::point += 42;
                --count;
            }
    }
    void RunSeconds(double seconds) {
        // Adding 0.5 rounds to the nearest frame; a product such as 4.9 * 50 could otherwise come
        // out just below 245 and lose one.
        for (int i = 0; i < static_cast<int>(seconds * 50.0 + 0.5); ++i) app->StepFrame();
    }

    engine::Entity* won = nullptr;
    engine::Entity* lost = nullptr;
    engine::Text* balls = nullptr;
    // These point into the open scene, so the list must be emptied before a second OpenRound fills
    // it.
    std::vector<engine::Entity*> blocks;
};

TEST_F(RoundTest, TheRoundIsWonAtFortyPercentOfFortyTwoABlockAndFinishedWhenAllHaveFallen) {
    // Were these 500 points counted, the round would be won at once.
    pointsystem::point = 500;  // an earlier round's
    bomb::remainingBalls = 0;  // an earlier round spent them
    OpenRound();
    // Ten blocks at 42 make 420, and 40% of that is 168. Three blocks give 126, and the fourth
    // reaches 168 exactly, which is enough.
    EXPECT_EQ(score::maxScore, 420.0f);
    EXPECT_EQ(bomb::remainingBalls, 3);
    Topple(3);
    app->StepFrame();
    EXPECT_FALSE(score::bolumBitti) << "126 of 168";
    Topple(1);
    app->StepFrame();
    EXPECT_TRUE(score::bolumBitti);
    EXPECT_TRUE(won->activeSelf());
    EXPECT_EQ(won->GetComponent<engine::Text>()->text, game::ClassicRound::kWonMessage);
    EXPECT_FALSE(app->settings().HasKey("Classic Levelscore"));
    EXPECT_FALSE(score::bolumTamamenBitti);
    // The last six of the ten: the first flag came with the win, the second waits until no block
    // stands.
    Topple(6);
    app->StepFrame();
    EXPECT_TRUE(score::bolumTamamenBitti);
    EXPECT_FALSE(score::bolumKaybedildi);
}

TEST_F(RoundTest, SpentBallsLoseFiveSecondsLaterUnlessTheRoundIsWonMeanwhile) {
    OpenRound();
    EXPECT_EQ(balls->text, "Balls: 3");
    bomb::remainingBalls = 0;
    // Stops just short of the five seconds; the next 0.2 s carries it past them.
    RunSeconds(4.9);
    EXPECT_EQ(balls->text, "Balls: 0");
    EXPECT_FALSE(score::bolumKaybedildi);
    RunSeconds(0.2);
    EXPECT_TRUE(score::bolumKaybedildi);
    // The flag is up already, but the routine waiting for it needs a frame to show the text.
    app->RunFrames(2);
    EXPECT_TRUE(lost->activeSelf());
    EXPECT_EQ(lost->GetComponent<engine::Text>()->text, score::kLoseMessage);
    Topple(10);  // too late: the round is over
    RunSeconds(0.5);
    EXPECT_FALSE(score::bolumBitti);

    Start(1.0 / 50.0);
    // Start has destroyed the app that owned these blocks, so their pointers must go before new
    // ones are added.
    blocks.clear();
    OpenRound();
    bomb::remainingBalls = 0;
    RunSeconds(3.0);
    // Three of the five seconds are gone, and four blocks reach the 168 points needed. The next
    // five seconds run well past the moment of losing, so a countdown still going would show.
    Topple(4);  // the last ball's blocks are still falling
    RunSeconds(5.0);
    EXPECT_TRUE(score::bolumBitti);
    EXPECT_FALSE(score::bolumKaybedildi);
    EXPECT_FALSE(lost->activeSelf());
}

}  // namespace
