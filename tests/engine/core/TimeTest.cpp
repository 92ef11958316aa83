/*
 * Checks the frame clock against the physics steps it drives, then the seeded random numbers. The
 * first test runs on one app throughout, so its counts add up from stage to stage.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/core/Random.h"

using namespace engine;

using Clocks = EngineTest;

TEST_F(Clocks, FixedStepsFollowScaledTime) {
    struct Counter : Behaviour {
        int steps = 0;
        float stepDelta = 0;
        void OnPhysicsStep() override {
            ++steps;
            stepDelta = time().deltaTime;
        }
    };
    Counter& c = app->CreateEntity("C").AddComponent<Counter>();
    app->RunFrames(60);
    EXPECT_EQ(c.steps, 50) << "one second at 0.02 s per step";
    EXPECT_FLOAT_EQ(c.stepDelta, 0.02f);
    EXPECT_NEAR(app->time().time, 1.0, 1e-9);

    app->time().timeScale = 0.5f;
    app->RunFrames(60);
    // Half speed turns 60 frames into 0.5 s of scaled time, or 25 more steps of 0.02 s.
    EXPECT_EQ(c.steps, 75);
    EXPECT_NEAR(app->time().time, 1.5, 1e-9);
    EXPECT_NEAR(app->time().realTime, 2.0, 1e-9);
    EXPECT_EQ(app->time().frameCount, 120u);

    // A long stall is caught up only up to the longest frame.
    app->time().timeScale = 1.0f;
    app->StepFrame(5.0);
    // 5 s would hold 250 steps; the cap lets 16 through, 0.32 s.
    EXPECT_EQ(c.steps, 75 + 16);
}

TEST(RandomNumbers, TheSameSeedRepeats) {
    auto draw = [] {
        std::vector<float> v;
        for (int i = 0; i < 20; ++i) v.push_back(Random::Range(0.0f, 10.0f) + Random::Range(0, 3));
        return v;
    };
    Random::Seed(99);
    auto a = draw();
    Random::Seed(99);
    EXPECT_EQ(draw(), a);
    for (int i = 0; i < 1000; ++i) {
        int n = Random::Range(2, 5);
        ASSERT_TRUE(n >= 2 && n < 5);
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_TRUE(f >= -1.0f && f < 1.0f);
    }
    // The upper integer bound is excluded, but an empty range returns its lower bound.
    EXPECT_EQ(Random::Range(3, 3), 3);
}
