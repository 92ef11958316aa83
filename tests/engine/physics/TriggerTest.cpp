/*
 * Drops bodies through, into and onto colliders and checks which trigger events reach the two
 * sides. A test builds its scene, marks a collider as a trigger, runs a number of frames and then
 * compares what the EventLog on an entity has recorded. The cases are a body passing through, a
 * body coming to rest inside, and an entity that mixes a trigger with a solid collider.
 */
#include "PhysicsTest.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

class PhysicsTriggerTest : public PhysicsTest {};

TEST_F(PhysicsTriggerTest, BodyFallingThroughATriggerEntersItOnceOnBothSidesAndIsNotStopped) {
    Entity& volume = Cube({0.0f, 0.0f, 0.0f}, false, "Collecter");
    volume.transform().SetLocalScale({4.0f, 1.0f, 4.0f});
    volume.SetTag("BallCollecter");
    volume.GetComponent<Collider>()->SetTrigger(true);
    auto& volumeLog = volume.AddComponent<EventLog>();

    Entity& ball = CreatePrimitive(PrimitiveType::Sphere, "Ball");
    ball.transform().SetPosition({0.0f, 3.0f, 0.0f});
    ball.AddComponent<Rigidbody>();
    // Checks the tag of what it entered, as the game's ball does.
    struct Collect : Behaviour {
        int collected = 0;
        void OnTriggerEnter(Collider& other) override {
            // The comparison adds 0 or 1, so the count ends at 1 when exactly one enter came from
            // a collider with this tag.
            collected += other.CompareTag("BallCollecter");
        }
    };
    auto& collect = ball.AddComponent<Collect>();
    auto& ballLog = ball.AddComponent<EventLog>();

    app->RunFrames(100);
    EXPECT_EQ(ballLog.triggers, std::vector<std::string>{"Collecter"});
    EXPECT_EQ(volumeLog.triggers, std::vector<std::string>{"Ball"});
    EXPECT_EQ(collect.collected, 1);
    EXPECT_TRUE(ballLog.contacts.empty());            // a trigger is no contact
    EXPECT_LT(ball.transform().position().y, -3.0f);  // fell straight through
}

TEST_F(PhysicsTriggerTest, BodyRestingInsideATriggerEntersOnlyOnce) {
    Ground();
    Entity& volume = Cube({0.0f, 1.0f, 0.0f}, false, "Zone");
    volume.transform().SetLocalScale({3.0f, 2.0f, 3.0f});
    volume.GetComponent<Collider>()->SetTrigger(true);
    auto& volumeLog = volume.AddComponent<EventLog>();
    Cube({0.0f, 1.0f, 0.0f}, true, "Box");
    app->RunFrames(300);  // lands, rests and sleeps inside the zone
    // One entry shows that the lasting overlap raises no further enter.
    EXPECT_EQ(volumeLog.triggers.size(), 1u);
}

TEST_F(PhysicsTriggerTest, TriggerBesideSolidCollidersActsSolidAndSaysSo) {
    Ground();
    Entity& box = Cube({0.0f, 1.0f, 0.0f}, true, "Mixed");
    auto& extra = box.AddComponent<SphereCollider>();
    extra.SetTrigger(true);
    app->RunFrames(60);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "\"Mixed\" has trigger and solid colliders"));
    // Had the trigger flag won, the box would have sunk through the ground instead of resting on
    // it.
    EXPECT_GT(box.transform().position().y, 0.3f);  // still stands on the ground
}
