/*
 * Checks when physics bodies appear, change kind, move and vanish as components, transforms,
 * entities and scenes change. The tests build small scenes with the fixture's helpers, step
 * frames, then compare transforms, ray hits and the world's body count. The count exposes bodies
 * that were leaked or doubled, which positions alone would not show.
 */
#include "PhysicsTest.h"
#include "engine/physics/Physics.h"

using namespace engine;

class PhysicsBodyTest : public PhysicsTest {};

TEST_F(PhysicsBodyTest, RigidbodyAddedToAnEntityWithAColliderMakesItFallWithDefaults) {
    Ground();
    Entity& block = Cube({0.0f, 3.0f, 0.0f}, false, "Block");
    app->RunFrames(20);
    EXPECT_EQ(block.transform().position().y, 3.0f);  // a collider alone stays put

    auto& rb = block.AddComponent<Rigidbody>();
    EXPECT_EQ(rb.mass(), 1.0f);
    EXPECT_TRUE(rb.useGravity());
    EXPECT_FALSE(rb.isKinematic());
    app->RunFrames(100);
    // A unit cube resting on ground whose top is at y = 0 has its centre at 0.5.
    EXPECT_NEAR(block.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(world->bodyCount(), 2u);  // the static body was replaced, not doubled

    Destroy(rb);  // back to a static body where it lies
    app->RunFrames(2);
    Vec3 p = block.transform().position();
    // Lifted 2 units into the air, the block would fall during the next 20 frames if its dynamic
    // body were still there.
    block.transform().SetPosition(p + Vec3(0.0f, 2.0f, 0.0f));
    app->RunFrames(20);
    EXPECT_EQ(block.transform().position(), p + Vec3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(world->bodyCount(), 2u);
}

TEST_F(PhysicsBodyTest, MovingATransformTeleportsItsBodyAndMotionMovesTheTransform) {
    Entity& box = Cube({0.0f, 10.0f, 0.0f}, true, "Box");
    app->RunFrames(10);
    float y = box.transform().position().y;
    EXPECT_LT(y, 10.0f);

    box.transform().SetPosition({5.0f, 20.0f, 0.0f});
    app->StepFrame();
    Vec3 p = box.transform().position();
    EXPECT_EQ(p.x, 5.0f);
    // Ten steps of 0.02 s give a fall speed of about 1.96, so one more step drops the box by
    // roughly 0.04, to about 19.96. A body that ignored the new position would still be near 10.
    EXPECT_LT(p.y, 20.0f);
    EXPECT_GT(p.y, 19.0f);
    // The jump keeps the velocity it had.
    EXPECT_LT(box.GetComponent<Rigidbody>()->velocity().y, -10.0f * 0.02f * 9.81f * 0.9f);

    box.transform().SetEulerAngles({0.0f, 45.0f, 0.0f});
    app->StepFrame();
    EXPECT_NEAR(box.transform().eulerAngles().y, 45.0f, 0.01f);
}

TEST_F(PhysicsBodyTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
    Entity& paddle = Cube({-3.0f, 0.5f, 0.0f}, true, "Paddle");
    auto& rb = *paddle.GetComponent<Rigidbody>();
    rb.SetKinematic(true);
    Ground();
    Entity& box = Cube({0.0f, 0.5f, 0.0f}, true, "Box");
    app->RunFrames(30);
    EXPECT_EQ(paddle.transform().position(), Vec3(-3.0f, 0.5f, 0.0f));  // no gravity on it

    // Sixty moves of 0.1 take the paddle from x = -3 to 3, and its front face to 3.5. The summed
    // float steps explain the small tolerance below.
    for (int i = 0; i < 60; ++i) {
        paddle.transform().Translate({0.1f, 0.0f, 0.0f}, Space::World);
        app->StepFrame();
    }
    EXPECT_NEAR(paddle.transform().position().x, 3.0f, 1e-4f);
    EXPECT_GT(box.transform().position().x, 3.4f);  // shoved along ahead of it
}

TEST_F(PhysicsBodyTest, InactiveAndDestroyedEntitiesHaveNoBody) {
    Entity& box = Cube({0.0f, 0.0f, 5.0f}, false, "Box");
    app->StepFrame();
    EXPECT_EQ(world->bodyCount(), 1u);
    box.SetActive(false);
    // Read without stepping a frame: deactivating removes the body at once. The ray checks below
    // likewise see each change without a frame in between.
    EXPECT_EQ(world->bodyCount(), 0u);
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), kForward));
    box.SetActive(true);
    EXPECT_TRUE(Physics::Raycast(Vec3(0.0f), kForward));
    box.GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), kForward));
    box.GetComponent<Collider>()->SetEnabled(true);
    Destroy(box);
    // Unlike deactivation, destruction is checked after a frame has run.
    app->StepFrame();
    EXPECT_EQ(world->bodyCount(), 0u);
}

TEST_F(PhysicsBodyTest, ClonesOfATemplateFallWhileTheTemplateStays) {
    Ground();
    Entity& tmpl = app->CreateTemplate("Block");
    AddPrimitiveComponents(tmpl, PrimitiveType::Cube);
    tmpl.AddComponent<Rigidbody>().SetMass(2.0f);
    Entity& a = app->Instantiate(tmpl, Vec3(0.0f, 4.0f, 0.0f), Identity());
    Entity& b = app->Instantiate(tmpl, Vec3(3.0f, 4.0f, 0.0f), Identity());
    app->RunFrames(100);
    EXPECT_NEAR(a.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(a.GetComponent<Rigidbody>()->mass(), 2.0f);
    // Ground plus two clones; the template itself has no body.
    EXPECT_EQ(world->bodyCount(), 3u);
}

TEST_F(PhysicsBodyTest, RigidbodyWithoutColliderFallsThroughEverything) {
    Ground();
    Entity& ghost = app->CreateEntity("Ghost");
    ghost.transform().SetPosition({0.0f, 1.0f, 0.0f});
    ghost.AddComponent<Rigidbody>();
    app->RunFrames(50);
    // Fifty steps of 0.02 s make one second, a fall of about 4.9 from y = 1, which ends near -3.9.
    EXPECT_LT(ghost.transform().position().y, -3.0f);
    EXPECT_FALSE(
        Physics::Raycast(Vec3(0.0f, ghost.transform().position().y, -5.0f), kForward, 10.0f));
}

TEST_F(PhysicsBodyTest, WithoutAPhysicsWorldCollidersWarnOnceAndNothingBreaks) {
    // The fixture's app goes first, because CreatePrimitive and Raycast take no app argument and
    // must work on the bare one.
    app.reset();
    App bare(AppConfig{.dataDir = dir.str(), .seed = 1, .frameTime = 0.02});
    Entity& e = CreatePrimitive(PrimitiveType::Cube);
    e.AddComponent<Rigidbody>().AddForce({1, 0, 0});
    CreatePrimitive(PrimitiveType::Sphere).SetActive(false);
    bare.RunFrames(3);
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f, 0.0f, -5.0f), kForward));
    EXPECT_EQ(e.transform().position(), Vec3(0.0f));
    // Two colliders and a rigid body were added, yet the message is expected once for the whole
    // app.
    EXPECT_EQ(Log::Count("Colliders and rigid bodies do nothing in an app without a physics world; "
                         "add one with engine::AddPhysics"),
              1u);
}

TEST_F(PhysicsBodyTest, SceneLoadTakesTheOldBodiesAwayAndBuildsTheNewOnes) {
    // Reassigned whenever a scene is built. The old scene's log goes away with its entity, so the
    // pointer must be read again after a load.
    EventLog* latest = nullptr;
    auto build = [&](Scene&) {
        Ground();
        latest = &Cube({0.0f, 2.0f, 0.0f}).AddComponent<EventLog>();
        Cube({3.0f, 2.0f, 0.0f});
    };
    app->AddScene("A", build);
    app->AddScene("B", build);
    app->LoadScene(0);
    app->RunFrames(60);
    ASSERT_EQ(latest->contacts.size(), 1u);
    // Ground plus two boxes. After the second load the count must be 3 again, not 6.
    EXPECT_EQ(world->bodyCount(), 3u);

    app->LoadScene(1);
    app->RunFrames(60);
    EXPECT_EQ(world->bodyCount(), 3u);
    EXPECT_EQ(latest->contacts.size(), 1u);  // the new scene's box landed once too
    // One pair for each box with the ground; the boxes stand 3 units apart and do not touch each
    // other.
    EXPECT_EQ(world->touchingPairs(), 2u);
}
