/*
 * Builds a tower of six cubes on the ground and checks that it neither drifts, sinks nor topples,
 * and falls asleep.
 */
#include "PhysicsTest.h"

using namespace engine;

class PhysicsStackTest : public PhysicsTest {};

TEST_F(PhysicsStackTest, StackOfCubesComesToRestWhereItWasBuilt) {
    Ground();
    std::vector<Entity*> cubes;
    // Centres at 0.5, 1.5 up to 5.5: the faces just touch, so nothing has to drop first.
    for (int y = 0; y < 6; ++y) cubes.push_back(&Cube({0.0f, 0.5f + float(y), 0.0f}));
    app->RunFrames(250);  // 5 s

    for (size_t i = 0; i < cubes.size(); ++i) {
        SCOPED_TRACE("cube " + std::to_string(i));
        Vec3 p = cubes[i]->transform().position();
        EXPECT_NEAR(p.x, 0.0f, 0.02f);
        EXPECT_NEAR(p.z, 0.0f, 0.02f);
        EXPECT_NEAR(p.y, 0.5f + float(i), 0.05f);
        auto* rb = cubes[i]->GetComponent<Rigidbody>();
        EXPECT_TRUE(rb->IsSleeping());
        EXPECT_LT(glm::length(rb->velocity()), 1e-3f);
    }
}
