#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTest.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"

using namespace engine;

class PhysicsTransformSyncTest : public PhysicsTest {
protected:
    // The height of the first surface straight below (x, 50, z), or a value far below when
    // the ray meets nothing.
    static float TopAt(float x, float z) {
        auto hit = Physics::Raycast(Vec3(x, 50.0f, z), Vec3(0.0f, -1.0f, 0.0f));
        return hit ? hit->point.y : -1000.0f;
    }
};

// A static unit cube two levels down a hierarchy; any change up its chain must reach its body,
// however many steps passed since it was last exchanged.
TEST_F(PhysicsTransformSyncTest, ChangesAnywhereUpTheChainMoveOrRebuildTheBody) {
    struct Case {
        const char* what;
        std::function<void(Transform& top, Transform& middle, Transform& leaf, Transform& other)>
            change;
        Vec3 top;  // the cube's top centre afterwards; it starts at (1, 0.5, 4)
    };
    const Case cases[] = {
        {"the top moves",
         [](Transform& t, Transform&, Transform&, Transform&) {
             t.SetPosition({3.0f, 0.0f, 0.0f});
         },
         {4.0f, 0.5f, 4.0f}},
        {"the middle turns half round",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.SetLocalEulerAngles({0.0f, 0.0f, 180.0f});
         },
         {-1.0f, 0.5f, 4.0f}},
        {"the top grows",
         [](Transform& t, Transform&, Transform&, Transform&) {
             t.SetLocalScale({2.0f, 2.0f, 2.0f});
         },
         {2.0f, 1.0f, 8.0f}},
        {"the leaf moves under another parent",
         [](Transform&, Transform&, Transform& l, Transform& o) { l.SetParent(&o, false); },
         {11.0f, 0.5f, 0.0f}},
        {"the leaf leaves its parents",
         [](Transform&, Transform&, Transform& l, Transform&) { l.SetParent(nullptr, false); },
         {1.0f, 0.5f, 0.0f}},
        {"the other parent moves, not the leaf's",
         [](Transform&, Transform&, Transform&, Transform& o) {
             o.SetPosition({-20.0f, 0.0f, 0.0f});
         },
         {1.0f, 0.5f, 4.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entity& top = app->CreateEntity("Top");
        Entity& middle = app->CreateEntity("Middle", &top.transform());
        middle.transform().SetLocalPosition({0.0f, 0.0f, 4.0f});
        Entity& other = app->CreateEntity("Other");
        other.transform().SetPosition({10.0f, 0.0f, 0.0f});
        Entity& leaf = Cube({0.0f, 0.0f, 0.0f}, false, "Leaf");
        leaf.transform().SetParent(&middle.transform(), false);
        leaf.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
        app->RunFrames(30);
        ASSERT_NEAR(TopAt(1.0f, 4.0f), 0.5f, 1e-3f);

        c.change(top.transform(), middle.transform(), leaf.transform(), other.transform());
        app->StepFrame();
        EXPECT_NEAR(TopAt(c.top.x, c.top.z), c.top.y, 1e-3f);
        if (c.top != Vec3(1.0f, 0.5f, 4.0f)) {
            EXPECT_LT(TopAt(1.0f, 4.0f), -100.0f);  // nothing left behind
        }
        // The body took the cube's world pose, not only its box.
        PhysicsBody* body = world->BodyOf(leaf);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->position, leaf.transform().position());

        Destroy(top);
        Destroy(other);
        Destroy(leaf);
        app->StepFrame();
        ASSERT_EQ(world->bodyCount(), 0u);
    }
}

// A teleport wakes a body; one that rests, with the rest of the scene moving and its own
// transform set to where it already is, must go to sleep and stay asleep where it lies.
TEST_F(PhysicsTransformSyncTest, RestingBodyIsNotTeleportedUntilItReallyMoves) {
    Ground();
    Entity& box = Cube({0.0f, 0.5f, 0.0f}, true, "Box");
    Entity& mover = Cube({8.0f, 0.5f, 0.0f}, false, "Mover");
    int frame = 0;
    auto moveOther = [&] { mover.transform().SetPosition({8.0f, 0.5f, float(frame++ % 10)}); };
    for (int i = 0; i < 300; ++i) {
        moveOther();
        app->StepFrame();
    }
    const btRigidBody& object = world->BodyOf(box)->object();
    ASSERT_FALSE(object.isActive()) << "the box never went to sleep";
    Vec3 resting = box.transform().position();
    Quat turned = box.transform().rotation();

    for (int i = 0; i < 200; ++i) {
        moveOther();
        box.transform().SetPosition(resting);  // where it is: no move
        app->StepFrame();
        ASSERT_FALSE(object.isActive()) << "woken at frame " << i;
    }
    EXPECT_EQ(box.transform().position(), resting);
    EXPECT_EQ(box.transform().rotation(), turned);

    box.transform().SetPosition(resting + Vec3(0.0f, 2.0f, 0.0f));
    app->StepFrame();
    EXPECT_TRUE(object.isActive());
    EXPECT_LT(box.transform().position().y, resting.y + 2.0f);  // falling again
}

namespace {

// Where six boxes end after a kinematic arm, swung by its parent from game code every step,
// swept through them.
std::vector<Vec3> SweepBoxes(const std::string& folder) {
    App app(AppConfig{.dataDir = folder, .seed = 3, .frameTime = 0.02});
    AddPhysics(app);
    Entity& ground = CreatePrimitive(PrimitiveType::Cube, "Ground");
    ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.transform().SetLocalScale({20.0f, 1.0f, 20.0f});
    Entity& pivot = app.CreateEntity("Pivot");
    Entity& arm = CreatePrimitive(PrimitiveType::Cube, "Arm");
    arm.AddComponent<Rigidbody>().SetKinematic(true);
    arm.transform().SetParent(&pivot.transform(), false);
    arm.transform().SetLocalPosition({2.0f, 0.5f, 0.0f});
    arm.transform().SetLocalScale({2.0f, 1.0f, 0.3f});
    std::vector<Entity*> boxes;
    for (int i = 0; i < 6; ++i) {
        Entity& b = CreatePrimitive(PrimitiveType::Cube, "Box");
        b.transform().SetPosition({std::cos(float(i)) * 2.5f, 0.5f, std::sin(float(i)) * 2.5f});
        b.AddComponent<Rigidbody>();
        boxes.push_back(&b);
    }
    for (int i = 0; i < 150; ++i) {
        pivot.transform().SetLocalEulerAngles({0.0f, float(i) * 3.0f, 0.0f});
        app.StepFrame();
    }
    std::vector<Vec3> out;
    for (Entity* b : boxes) out.push_back(b->transform().position());
    return out;
}

}  // namespace

TEST(PhysicsTransformSyncRepeatTest, ParentSwungByGameCodeSweepsItsKinematicChildAlikeEachRun) {
    Log::SetEcho(false);
    tests::support::TempDir dir;
    std::vector<Vec3> first = SweepBoxes(dir.str());
    std::vector<Vec3> second = SweepBoxes(dir.str());
    ASSERT_EQ(first.size(), second.size());
    int pushed = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], second[i]) << "box " << i;
        Vec3 start(std::cos(float(i)) * 2.5f, 0.5f, std::sin(float(i)) * 2.5f);
        pushed += glm::length(first[i] - start) > 0.5f;
    }
    EXPECT_GT(pushed, 3) << "the arm did not sweep the boxes";
}
