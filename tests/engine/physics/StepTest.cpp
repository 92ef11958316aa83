#include <btBulletDynamicsCommon.h>
#include "PhysicsTest.h"

#include "engine/physics/Physics.h"

using namespace engine;

class PhysicsStepTest : public PhysicsTest {};

namespace {
void CountTick(btDynamicsWorld* w, btScalar) {
    ++*static_cast<int*>(w->getWorldUserInfo());
}
}  // namespace

TEST_F(PhysicsStepTest, ExactlyOneBulletStepPerFixedStepAndNoneWhilePaused) {
    int ticks = 0;
    world->native().setInternalTickCallback(&CountTick, &ticks);
    Cube({0.0f, 5.0f, 0.0f});
    struct Case {
        double frameSeconds;
        float timeScale;
    };
    const Case cases[] = {{0.02, 1.0f}, {0.05, 1.0f}, {1.0 / 60.0, 1.0f},
                          {0.02, 0.0f}, {0.02, 2.5f}, {0.5, 1.0f}};
    for (const Case& c : cases) {
        app->time().timeScale = c.timeScale;
        for (int i = 0; i < 30; ++i) app->StepFrame(c.frameSeconds);
        EXPECT_EQ(uint64_t(ticks), app->time().fixedStepCount);
        EXPECT_EQ(world->stepCount(), app->time().fixedStepCount);
    }
    EXPECT_GT(ticks, 100);
}

TEST_F(PhysicsStepTest, GravityPointsDownTheYAxis) {
    EXPECT_EQ(world->gravity(), Vec3(0.0f, -9.81f, 0.0f));
    Entity& box = Cube({0.0f, 100.0f, 0.0f});
    app->RunFrames(25);  // 0.5 s
    // Semi-implicit Euler: after n steps, y drops by g dt² n(n+1)/2.
    EXPECT_NEAR(box.transform().position().y, 100.0f - 9.81f * 0.0004f * 25 * 26 / 2, 1e-3f);
    EXPECT_EQ(box.transform().position().x, 0.0f);
    world->SetGravity({0.0f, 0.0f, 0.0f});
    Vec3 v = box.GetComponent<Rigidbody>()->velocity();
    app->RunFrames(5);
    EXPECT_EQ(box.GetComponent<Rigidbody>()->velocity(), v);

    // A body asleep when gravity changes falls with the new gravity once woken.
    world->SetGravity({0.0f, -9.81f, 0.0f});
    Ground();
    Entity& sleeper = Cube({5.0f, 0.5f, 0.0f});
    app->RunFrames(150);
    ASSERT_TRUE(sleeper.GetComponent<Rigidbody>()->IsSleeping());
    world->SetGravity({9.81f, 0.0f, 0.0f});
    sleeper.transform().SetPosition({5.0f, 3.0f, 0.0f});  // lifts and wakes it
    app->RunFrames(25);
    EXPECT_NEAR(sleeper.transform().position().y, 3.0f, 1e-3f);
    EXPECT_GT(sleeper.transform().position().x, 6.0f);
}

// Static bodies alone neither move nor touch: their steps leave Bullet alone, though the step
// count goes on. A kinematic or dynamic body brings Bullet's steps back, and a body arriving in
// a world that stood still lands on the boxes placed while it did.
TEST_F(PhysicsStepTest, AWorldOfStaticBodiesAloneStandsStillUntilSomethingCanMove) {
    int ticks = 0;
    world->native().setInternalTickCallback(&CountTick, &ticks);
    Ground();
    app->RunFrames(10);
    Entity& box = Cube({0.0f, 0.5f, 0.0f}, false, "Box");  // placed while still
    app->RunFrames(10);
    EXPECT_TRUE(world->still());
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(world->stepCount(), 20u);

    Entity& mover = Cube({5.0f, 0.5f, 0.0f});
    mover.GetComponent<Rigidbody>()->SetKinematic(true);
    app->RunFrames(1);
    EXPECT_FALSE(world->still());
    mover.transform().SetPosition({5.0f, 0.5f, 0.1f});
    app->RunFrames(1);
    EXPECT_EQ(ticks, 2);
    EXPECT_NEAR(mover.GetComponent<Rigidbody>()->velocity().z, 0.1f / 0.02f, 1e-3f)
        << "a kinematic body gets the speed of its move";

    Destroy(mover);
    app->RunFrames(2);
    EXPECT_TRUE(world->still());
    const int withoutMover = ticks;
    app->RunFrames(5);
    EXPECT_EQ(ticks, withoutMover);

    Entity& falling = Cube({0.0f, 3.0f, 0.0f});
    app->RunFrames(150);
    EXPECT_FALSE(world->still());
    EXPECT_EQ(ticks, withoutMover + 150);
    EXPECT_NEAR(falling.transform().position().y, box.transform().position().y + 1.0f, 0.05f)
        << "rests on the box";
}
