/*
 * Pins down the rotation convention and the arithmetic of parented transforms with poses simple
 * enough to work out by hand. Free rotation functions come first; the later tests move entities of
 * an app and read the resulting world or local pose back. Steps there build on the pose left by
 * earlier ones, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"

using namespace engine;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Rotations, EulerAnglesRoundTripAndFollowTheAxisConvention) {
    // Turning about y by 90 degrees points forward (+z) at +x; pitching about x points it down.
    ExpectNear(Euler({0, 90, 0}) * kForward, kRight);
    ExpectNear(Euler({90, 0, 0}) * kForward, Vec3(0, -1, 0));
    ExpectNear(Euler({0, 0, 90}) * kRight, kUp);
    // These come back as written, in degrees from 0 up to 360: a pitch of -10 is therefore given
    // as 350.
    const Vec3 cases[] = {{10, 20, 30}, {0, 0, 0}, {350, 45, 5}, {30, 270, 0}, {80, 10, 300}};
    for (Vec3 c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << " " << c.y << " " << c.z);
        ExpectNear(EulerAngles(Euler(c)), c, 1e-2f);
    }
    // Straight up or down: the rotation survives even though the angles are not unique.
    Quat q = Euler({90, 30, 0});
    ExpectNear(Euler(EulerAngles(q)) * kForward, q * kForward);
    ExpectNear(Euler(EulerAngles(q)) * kUp, q * kUp);
}

using Transforms = EngineTest;

TEST_F(Transforms, ParentsCarryTheirChildren) {
    Entity& parent = app->CreateEntity("P");
    Entity& child = app->CreateEntity("C", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 2});
    parent.transform().SetPosition({1, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale(Vec3(2.0f));
    // The local (0, 0, 2) is doubled to 4 by the scale, turned onto +x by the 90 degrees and moved
    // by 1, giving 5.
    ExpectNear(child.transform().position(), {5, 0, 0});
    ExpectNear(child.transform().forward(), kRight);

    child.transform().SetPosition({1, 3, 0});
    // The world offset (0, 3, 0) is halved by the parent's scale of 2.
    ExpectNear(child.transform().localPosition(), {0, 1.5f, 0});

    // Reparenting keeps the world pose unless asked not to.
    child.transform().SetParent(nullptr);
    ExpectNear(child.transform().position(), {1, 3, 0});
    ExpectNear(child.transform().lossyScale(), Vec3(2.0f));
    child.transform().SetParent(&parent.transform(), false);
    // Without a parent local and world agree, so the local position kept here is the old world
    // one.
    ExpectNear(child.transform().localPosition(), {1, 3, 0});
    EXPECT_EQ(parent.transform().Find("C"), &child.transform());
    EXPECT_EQ(parent.transform().Find("nope"), nullptr);
}

TEST_F(Transforms, LookAtRotateAroundAndTranslate) {
    Transform& t = app->CreateEntity("Cam").transform();
    t.SetPosition({0, 5, -10});
    t.LookAt(Vec3(0, 5, 0));
    ExpectNear(t.forward(), kForward);
    t.LookAt(Vec3(10, 5, -10));
    ExpectNear(t.forward(), kRight);
    ExpectNear(t.up(), kUp);
    t.LookAt(Vec3(0, 100, -10));  // straight up: still a valid rotation
    ExpectNear(t.forward(), kUp);

    t.SetPosition({0, 0, -10});
    t.SetRotation(Identity());
    t.RotateAround(Vec3(0), kUp, 90.0f);
    ExpectNear(t.position(), {-10, 0, 0});
    ExpectNear(t.forward(), kRight);  // still facing the centre

    t.SetRotation(Euler({0, 90, 0}));
    t.Translate({0, 0, 1});  // along its own forward
    ExpectNear(t.position(), {-9, 0, 0});
    t.Translate({0, 0, 1}, Space::World);
    ExpectNear(t.position(), {-9, 0, 1});
    // Added to the 90 degrees already set this makes 180, so forward is -z.
    t.Rotate({0, 90, 0});
    ExpectNear(t.forward(), Vec3(0, 0, -1));
}
