/*
 * Checks how a Rigidbody turns forces, impulses, gravity and drag into velocity, and how it treats
 * unusable numbers. The parameterised tests run once per mass and expect results that shrink as
 * the mass grows. FreeBody steps one frame before it returns, so those tests push a body that
 * already exists, while another pushes one before its first step. Expected values rest on the
 * fixture's step of 0.02 s.
 */
#include "PhysicsTest.h"

using namespace engine;

class PhysicsForceTest : public PhysicsTest, public ::testing::WithParamInterface<float> {
protected:
    // Gravity is off by default, so the velocity a test reads comes from its own push alone.
    Rigidbody& FreeBody(float mass, bool gravity = false) {
        Entity& e = CreatePrimitive(PrimitiveType::Sphere, "Ball");
        e.transform().SetPosition({0.0f, 10.0f, 0.0f});
        auto& rb = e.AddComponent<Rigidbody>();
        rb.SetMass(mass);
        rb.SetUseGravity(gravity);
        app->StepFrame();  // the body exists from here on
        return rb;
    }
};

TEST_P(PhysicsForceTest, ContinuousForceOverOneStepChangesVelocityByForceTimesStepOverMass) {
    const float m = GetParam();
    Rigidbody& rb = FreeBody(m);
    // 2250 × 0.02 s = 45, so the speed gained is 45 / m: 90 for mass 0.5, 15 for mass 3.
    rb.AddForce({2250.0f, 0.0f, 0.0f});
    EXPECT_EQ(rb.velocity(), Vec3(0.0f));  // nothing until the step
    app->StepFrame();
    EXPECT_NEAR(rb.velocity().x, 45.0f / m, 45.0f / m * 1e-5f);
    EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-6f);
    app->StepFrame();  // the force lasted one step only
    EXPECT_NEAR(rb.velocity().x, 45.0f / m, 45.0f / m * 1e-5f);
}

TEST_P(PhysicsForceTest, ImpulseChangesVelocityAtOnce) {
    const float m = GetParam();
    Rigidbody& rb = FreeBody(m);
    rb.AddForce({0.0f, 0.0f, 9.0f}, ForceMode::Impulse);
    // Read with no StepFrame in between: unlike a continuous force, an impulse shows in velocity()
    // straight away, here 18 for mass 0.5.
    EXPECT_NEAR(rb.velocity().z, 9.0f / m, 9.0f / m * 1e-6f);
}

TEST_P(PhysicsForceTest, ForceOnABodyJustActivatedActsInItsFirstStep) {
    // The pooled ball: switched on and pushed in the same frame, before it has a body.
    const float m = GetParam();
    Entity& e = CreatePrimitive(PrimitiveType::Sphere, "Ball");
    auto& rb = e.AddComponent<Rigidbody>();
    rb.SetMass(m);
    // Inactive during the coming step, so the push further down meets an entity that has just been
    // switched on.
    e.SetActive(false);
    app->StepFrame();
    e.transform().SetPosition({0.0f, 20.0f, 0.0f});
    e.SetActive(true);
    rb.AddForce({0.0f, 0.0f, 2250.0f});
    app->StepFrame();
    EXPECT_NEAR(rb.velocity().z, 45.0f / m, 45.0f / m * 1e-5f);
    // Gravity was left on, so exactly one step of it, -0.1962, shows that the body took part in
    // that step.
    EXPECT_NEAR(rb.velocity().y, -9.81f * 0.02f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(PhysicsMasses, PhysicsForceTest,
                         ::testing::Values(0.5f, 0.7f, 1.0f, 3.0f));

TEST_F(PhysicsTest, GravityAndDragFollowTheirSettings) {
    Entity& falling = CreatePrimitive(PrimitiveType::Sphere, "Falling");
    falling.transform().SetPosition({0, 50, 0});
    auto& a = falling.AddComponent<Rigidbody>();
    Entity& floating = CreatePrimitive(PrimitiveType::Sphere, "Floating");
    floating.transform().SetPosition({10, 50, 0});
    auto& b = floating.AddComponent<Rigidbody>();
    b.SetUseGravity(false);
    Entity& dragged = CreatePrimitive(PrimitiveType::Sphere, "Dragged");
    dragged.transform().SetPosition({20, 50, 0});
    auto& c = dragged.AddComponent<Rigidbody>();
    c.SetUseGravity(false);
    c.SetDrag(2.0f);
    app->StepFrame();
    // Set after the first step, so drag acts 49 times, not 50: 10 × 0.96^49 is about 1.353.
    c.SetVelocity({10, 0, 0});
    app->RunFrames(49);  // 1 s in all

    // Semi-implicit Euler: after n steps v = -g dt n and the drop is g dt² n(n+1)/2.
    EXPECT_NEAR(a.velocity().y, -9.81f, 1e-3f);
    // The sum gives a drop of about 5.003, not the 4.905 of the continuous formula, so the test
    // depends on the step size.
    EXPECT_NEAR(falling.transform().position().y, 50.0f - 9.81f * 0.0004f * 50 * 51 / 2, 1e-3f);
    EXPECT_EQ(b.velocity(), Vec3(0.0f));
    EXPECT_EQ(floating.transform().position(), Vec3(10, 50, 0));
    // Each step keeps 1 - drag × step of the speed.
    EXPECT_NEAR(c.velocity().x, 10.0f * std::pow(1.0f - 2.0f * 0.02f, 49.0f), 1e-3f);

    b.SetUseGravity(true);  // switched on later, it falls like the first
    app->RunFrames(50);
    EXPECT_NEAR(b.velocity().y, -9.81f, 1e-3f);
}

TEST_F(PhysicsTest, BadRigidbodySettingsAreLoggedAndReplaced) {
    Entity& e = CreatePrimitive(PrimitiveType::Cube);
    auto& rb = e.AddComponent<Rigidbody>();
    rb.SetMass(0.0f);
    EXPECT_GT(rb.mass(), 0.0f);
    // Any comparison with NaN is false, so the check below also fails if NaN itself was stored.
    rb.SetMass(std::nanf(""));
    EXPECT_GT(rb.mass(), 0.0f);
    rb.SetDrag(-1.0f);
    EXPECT_EQ(rb.drag(), 0.0f);
    // If it were let through, the NaN would spread through velocity into the position checked
    // after the steps.
    rb.AddForce({std::nanf(""), 0, 0});
    app->RunFrames(3);
    EXPECT_TRUE(std::isfinite(e.transform().position().x));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "mass 0.000000 is not usable"));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "a force that is not finite was ignored"));
}
