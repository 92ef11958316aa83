#include "PhysicsTest.h"
#include "engine/physics/Physics.h"

using namespace engine;

class PhysicsRaycastTest : public PhysicsTest {
protected:
    // Unit boxes on the z axis at 5, 10 and 15.
    void Row() {
        for (int i = 1; i <= 3; ++i)
            row.push_back(&Cube({0.0f, 0.0f, 5.0f * float(i)}, false, "Box" + std::to_string(i)));
    }
    std::vector<Entity*> row;
};

TEST_F(PhysicsRaycastTest, ReturnsTheNearestHitWithPointNormalDistanceAndCollider) {
    Row();
    auto hit = Physics::Raycast(Vec3(0.0f, 0.2f, 0.0f),
                                Vec3(0.0f, 0.0f, 2.0f));  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), row[0]->GetComponent<Collider>());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.y, 0.2f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

    // From the other side, the far box is the nearest.
    hit = Physics::Raycast(Vec3(0.0f, 0.0f, 30.0f), Vec3(0.0f, 0.0f, -1.0f));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->entity(), row[2]);
    EXPECT_NEAR(hit->normal.z, 1.0f, 1e-3f);
}

TEST_F(PhysicsRaycastTest, MaximumLengthAndLayersDecideWhatCounts) {
    Row();
    struct Case {
        const char* what;
        float maxDistance;
        uint32_t mask;
        const char* expected;  // nullptr: no hit
    };
    const Case cases[] = {
        {"short of the first box", 4.4f, Physics::kDefaultRaycastLayers, nullptr},
        {"just reaching it", 4.6f, Physics::kDefaultRaycastLayers, "Box1"},
        {"unlimited", Physics::kUnlimited, Physics::kDefaultRaycastLayers, "Box1"},
        {"first box on the ignored layer", Physics::kUnlimited, Physics::kDefaultRaycastLayers,
         "Box2"},
        {"ignored layer asked for", Physics::kUnlimited, 1u << Physics::kIgnoreRaycastLayer,
         "Box1"},
        {"only layer 5", Physics::kUnlimited, 1u << 5, "Box3"},
        {"no layer", Physics::kUnlimited, 0u, nullptr},
    };
    row[2]->SetLayer(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        row[0]->SetLayer(std::string(c.what).find("ignore") != std::string::npos
                             ? Physics::kIgnoreRaycastLayer
                             : 0);
        auto hit = Physics::Raycast(Vec3(0.0f), kForward, c.maxDistance, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(hit);
        } else {
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->collider->name(), c.expected);
        }
    }
}

TEST_F(PhysicsRaycastTest, UnlimitedReachesFarAndTriggersCountUnlessLeftOut) {
    Entity& far = Cube({0.0f, 0.0f, 900.0f}, false, "Far");
    auto hit = Physics::Raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 899.5f, 0.01f);

    Entity& zone = Cube({0.0f, 0.0f, 10.0f}, false, "Zone");
    zone.GetComponent<Collider>()->SetTrigger(true);
    hit = Physics::Raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "Zone");
    hit = Physics::Raycast(Vec3(0.0f), kForward, Physics::kUnlimited,
                           Physics::kDefaultRaycastLayers, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->entity(), &far);
}

TEST_F(PhysicsRaycastTest, SeesTransformsAndStateChangedThisFrame) {
    Row();
    row[0]->transform().SetPosition({0.0f, 0.0f, 2.0f});  // moved, no step yet
    auto hit = Physics::Raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);

    row[0]->transform().SetLocalScale({1.0f, 1.0f, 2.0f});  // sizes follow the scale
    hit = Physics::Raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 1.0f, 1e-3f);

    row[0]->SetActive(false);
    hit = Physics::Raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->entity(), row[1]);

    Entity& added = Cube({0.0f, 0.0f, 3.0f}, false, "Added");
    hit = Physics::Raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->entity(), &added);

    Destroy(added);  // absent at once
    hit = Physics::Raycast(Vec3(0.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->entity(), row[1]);
}

TEST_F(PhysicsRaycastTest, ReportsWhichColliderOfAJoinedBodyWasHit) {
    Entity& e = app->CreateEntity("Pair");
    auto& near = e.AddComponent<BoxCollider>();
    auto& far = e.AddComponent<BoxCollider>();
    near.SetCenter({0.0f, 0.0f, 5.0f});
    far.SetCenter({0.0f, 3.0f, 8.0f});
    auto a = Physics::Raycast(Vec3(0.0f), kForward);
    auto b = Physics::Raycast(Vec3(0.0f, 3.0f, 0.0f), kForward);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->collider.get(), &near);
    EXPECT_EQ(b->collider.get(), &far);
    EXPECT_NEAR(b->distance, 7.5f, 1e-3f);
}

TEST_F(PhysicsRaycastTest, UnusableRaysFindNothing) {
    Row();
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3(0.0f)));
    EXPECT_FALSE(Physics::Raycast(Vec3(std::nanf("")), kForward));
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), kForward, -1.0f));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning,
                              "A ray cast with origin or direction not usable was ignored"));
}

// A crowd of turned boxes of many sizes, each on its own layer: whatever order the broadphase
// offers them in, the hit over all layers is the nearest of the hits on each layer alone.
TEST_F(PhysicsRaycastTest, NearestOfACrowdIsTheNearestOfEachAlone) {
    for (int i = 0; i < 24; ++i) {
        Entity& b = Cube({float(i % 5) * 1.3f - 2.6f, float(i % 3) * 0.9f, float(i / 5) * 1.7f},
                         false, "Box" + std::to_string(i));
        b.transform().SetEulerAngles({float(i) * 17.0f, float(i) * 29.0f, float(i) * 11.0f});
        b.transform().SetLocalScale(Vec3(0.4f + 0.15f * float(i % 7)));
        b.SetLayer(i + 3);
        row.push_back(&b);
    }
    int hits = 0;
    for (int r = 0; r < 40; ++r) {
        SCOPED_TRACE("ray " + std::to_string(r));
        float a = float(r) * 0.37f;
        Vec3 origin(std::cos(a) * 15.0f, 0.8f + std::sin(a * 3.0f), std::sin(a) * 15.0f + 3.0f);
        Vec3 toward(float(r % 4) - 1.5f, float(r % 3) * 0.5f, float(r % 5) * 1.5f);
        Vec3 dir = toward - origin;
        float nearest = Physics::kUnlimited;
        std::string nearestName;
        for (Entity* b : row) {
            auto alone = Physics::Raycast(origin, dir, Physics::kUnlimited, 1u << b->layer());
            if (alone && alone->distance < nearest) {
                nearest = alone->distance;
                nearestName = b->name();
            }
        }
        auto all = Physics::Raycast(origin, dir, Physics::kUnlimited, ~0u);
        ASSERT_EQ(bool(all), !nearestName.empty());
        if (!all) continue;
        ++hits;
        EXPECT_EQ(all->collider->name(), nearestName);
        EXPECT_FLOAT_EQ(all->distance, nearest);
    }
    EXPECT_GT(hits, 30);
}

// A world of static boxes only (an editor's placed pieces) leaves the unmoved ones out of each
// step: one moved meanwhile is still found where it went, and a body that arrives later still
// lands on the boxes that were left alone.
TEST_F(PhysicsRaycastTest, StaticBoxesLeftAloneAreStillHitAndStoodOn) {
    Row();
    app->RunFrames(20);
    row[1]->transform().SetPosition({3.0f, 0.0f, 10.0f});
    app->RunFrames(20);
    auto hit = Physics::Raycast(Vec3(3.0f, 0.0f, 0.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->entity(), row[1]);
    hit = Physics::Raycast(Vec3(0.0f, 0.0f, 7.0f), kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->entity(), row[2]) << "the moved box is no longer in its old place";

    Entity& falling = Cube({0.0f, 3.0f, 15.0f});
    app->RunFrames(150);
    EXPECT_NEAR(falling.transform().position().y, 1.0f, 0.05f) << "rests on the third box";
}

// The same ray asked again and again: whatever changed between two asks (a step of a body
// falling across it, a collider switched off, made a trigger or a layer changed) shows in the
// next answer, in a world that moves as in one that stands still.
TEST_F(PhysicsRaycastTest, TheSameRayAgainSeesEveryChangeBetweenAsks) {
    Row();
    const Vec3 from(0.0f, 0.0f, 0.0f);
    auto nearest = [&]() -> std::string {
        auto hit = Physics::Raycast(from, kForward, Physics::kUnlimited,
                                    Physics::kDefaultRaycastLayers, false);
        return hit && hit->collider ? hit->collider->name() : "nothing";
    };
    app->RunFrames(3);
    EXPECT_EQ(nearest(), "Box1");
    row[0]->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(nearest(), "Box2");
    row[0]->GetComponent<Collider>()->SetEnabled(true);
    EXPECT_EQ(nearest(), "Box1");
    row[0]->GetComponent<Collider>()->SetTrigger(true);
    EXPECT_EQ(nearest(), "Box2") << "triggers left out";
    row[1]->SetLayer(Physics::kIgnoreRaycastLayer);
    EXPECT_EQ(nearest(), "Box3");
    row[1]->SetLayer(Physics::kDefaultLayer);
    EXPECT_EQ(nearest(), "Box2");

    // A ball dropped across the ray between Box1 and Box2, asked about every frame.
    Entity& ball = Cube({0.0f, 3.0f, 7.5f}, true, "Ball");
    bool crossed = false;
    for (int frame = 0; frame < 60; ++frame) {
        app->RunFrames(1);
        const float y = ball.transform().position().y;
        const std::string expected = std::abs(y) < 0.45f ? "Ball" : "Box2";
        if (expected == "Ball") crossed = true;
        if (std::abs(std::abs(y) - 0.5f) > 0.05f) {
            EXPECT_EQ(nearest(), expected) << "y " << y;
        }
    }
    EXPECT_TRUE(crossed);
}
