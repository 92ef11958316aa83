#include "PhysicsTest.h"

using namespace engine;

namespace {

struct DropScene {
    Entity* ground;
    Entity* box;
    EventLog* groundLog;
    EventLog* boxLog;
};

}  // namespace

class PhysicsContactTest : public PhysicsTest {
protected:
    DropScene Drop(float height = 2.5f) {
        Entity& g = Ground();
        Entity& b = Cube({0.0f, height, 0.0f}, true, "Box");
        return {&g, &b, &g.AddComponent<EventLog>(), &b.AddComponent<EventLog>()};
    }
};

TEST_F(PhysicsContactTest, BoxDroppedOnGroundRaisesOneContactStartOnEachSide) {
    DropScene s = Drop();
    app->RunFrames(200);  // lands after about 0.6 s, then rests (and sleeps)

    ASSERT_EQ(s.boxLog->contacts.size(), 1u);
    ASSERT_EQ(s.groundLog->contacts.size(), 1u);
    const Contact& onBox = s.boxLog->contacts[0];
    const Contact& onGround = s.groundLog->contacts[0];
    EXPECT_EQ(onBox.entity.get(), s.ground);
    EXPECT_EQ(onBox.collider.get(), s.ground->GetComponent<Collider>());
    EXPECT_EQ(onBox.thisCollider.get(), s.box->GetComponent<Collider>());
    EXPECT_EQ(onBox.rigidbody.get(), nullptr);
    EXPECT_EQ(onGround.entity.get(), s.box);
    EXPECT_EQ(onGround.rigidbody.get(), s.box->GetComponent<Rigidbody>());

    // The box came down at about sqrt(2 g h) (h = 2 from its bottom to the ground).
    EXPECT_GT(onBox.relativeVelocity.y, 5.0f);
    EXPECT_LT(onGround.relativeVelocity.y, -5.0f);
    ASSERT_FALSE(onBox.points.empty());
    for (const ContactPoint& p : onBox.points) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // the ground pushes the box up
        EXPECT_NEAR(p.point.y, 0.0f, 0.1f);
        EXPECT_LE(std::fabs(p.point.x), 0.51f);
    }
    for (const ContactPoint& p : onGround.points) EXPECT_NEAR(p.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(s.box->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsContactTest, TouchingAgainAfterSeparatingIsANewContact) {
    DropScene s = Drop(1.0f);
    app->RunFrames(100);
    ASSERT_EQ(s.boxLog->contacts.size(), 1u);

    s.box->transform().SetPosition({0.0f, 3.0f, 0.0f});  // lifted clear, falls back
    app->RunFrames(100);
    EXPECT_EQ(s.boxLog->contacts.size(), 2u);
    EXPECT_EQ(s.groundLog->contacts.size(), 2u);

    s.box->SetActive(false);  // leaves the world; coming back while touching is new again
    app->StepFrame();
    s.box->SetActive(true);
    app->RunFrames(20);
    EXPECT_EQ(s.boxLog->contacts.size(), 3u);
}

TEST_F(PhysicsContactTest, RebuildingATouchingBodyRaisesNoNewContact) {
    DropScene s = Drop(1.0f);
    app->RunFrames(100);
    ASSERT_EQ(s.boxLog->contacts.size(), 1u);

    // A new size, then a second collider, rebuild the body in place while it rests.
    s.box->GetComponent<BoxCollider>()->SetSize({1.0f, 1.02f, 1.0f});
    app->RunFrames(20);
    s.box->AddComponent<BoxCollider>().SetCenter({0.0f, 0.5f, 0.0f});
    app->RunFrames(50);
    ASSERT_EQ(world->bodyCount(), 2u);
    EXPECT_EQ(s.boxLog->contacts.size(), 1u);
    EXPECT_EQ(s.groundLog->contacts.size(), 1u);
}

// Deactivates its own entity when something touches it.
class VanishOnContact : public Behaviour {
public:
    int seen = 0;
    void OnContactStart(const Contact&) override {
        ++seen;
        entity().SetActive(false);
    }
};

TEST_F(PhysicsContactTest, HandlerThatRemovesItsBodyLeavesTheOtherSideInformed) {
    DropScene s = Drop(1.0f);
    auto& vanish = s.box->AddComponent<VanishOnContact>();
    app->RunFrames(60);
    EXPECT_EQ(vanish.seen, 1);
    EXPECT_FALSE(s.box->activeSelf());
    EXPECT_EQ(s.groundLog->contacts.size(), 1u);
    EXPECT_EQ(world->bodyCount(), 1u);  // only the ground is left
    EXPECT_EQ(world->touchingPairs(), 0u);
}

// A handler that throws is logged and does not keep the other behaviours from their events.
class ThrowOnContact : public Behaviour {
public:
    void OnContactStart(const Contact&) override { throw std::runtime_error("boom"); }
};

TEST_F(PhysicsContactTest, ThrowingHandlerIsLoggedAndOthersStillRun) {
    Entity& g = Ground();
    Entity& b = Cube({0.0f, 1.0f, 0.0f}, true, "Box");
    b.AddComponent<ThrowOnContact>();
    auto& after = b.AddComponent<EventLog>();
    auto& groundLog = g.AddComponent<EventLog>();
    app->RunFrames(60);
    EXPECT_EQ(after.contacts.size(), 1u);
    EXPECT_EQ(groundLog.contacts.size(), 1u);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "boom"));
}

TEST_F(PhysicsContactTest, CompoundBodyNamesTheColliderThatTouched) {
    Ground();
    // An L of two boxes: only the lower one, offset to the side, touches the ground first.
    Entity& e = app->CreateEntity("L");
    e.transform().SetPosition({0.0f, 1.5f, 0.0f});
    auto& upper = e.AddComponent<BoxCollider>();
    auto& lower = e.AddComponent<BoxCollider>();
    lower.SetCenter({0.0f, -1.0f, 0.0f});
    e.AddComponent<Rigidbody>();
    auto& log = e.AddComponent<EventLog>();
    app->RunFrames(30);
    ASSERT_GE(log.contacts.size(), 1u);
    EXPECT_EQ(log.contacts[0].thisCollider.get(), &lower);
    EXPECT_NE(log.contacts[0].thisCollider.get(), &upper);
}
