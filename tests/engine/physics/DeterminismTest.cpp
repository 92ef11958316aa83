#include <cstring>

#include "PhysicsTest.h"

using namespace engine;

namespace {

struct Pose {
    Vec3 position;
    Quat rotation;
};

// A tumbling scene: a leaning tower hit by a fast ball, with contacts that touch the transforms
// of what they hit. Returns every entity's pose after `steps` physics steps.
std::vector<Pose> RunScene(const std::string& folder, int steps) {
    App app(AppConfig{.dataDir = folder, .seed = 7, .frameTime = 0.02});
    AddPhysics(app);
    std::vector<Entity*> all;
    Entity& ground = CreatePrimitive(PrimitiveType::Cube, "Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.transform().SetLocalScale({30, 1, 30});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 3; ++x) {
            Entity& c = CreatePrimitive(y % 3 == 2 ? PrimitiveType::Wedge : PrimitiveType::Cube);
            c.transform().SetPosition(
                {float(x) * 1.01f + 0.05f * float(y), 0.5f + float(y) * 1.01f, 0.0f});
            c.transform().SetEulerAngles({0.0f, 7.0f * float(y), 0.0f});
            c.AddComponent<Rigidbody>().SetMass(0.5f + 0.25f * float(x));
            all.push_back(&c);
        }
    Entity& ball = CreatePrimitive(PrimitiveType::Sphere, "Ball");
    ball.transform().SetPosition({1.0f, 3.0f, -8.0f});
    auto& rb = ball.AddComponent<Rigidbody>();
    rb.SetMass(0.7f);
    rb.SetDrag(0.1f);
    all.push_back(&ball);
    app.StepFrame();
    rb.AddForce({0.0f, 200.0f, 2250.0f});
    app.RunFrames(steps - 1);
    EXPECT_EQ(app.time().fixedStepCount, uint64_t(steps));

    std::vector<Pose> poses;
    for (Entity* e : all) poses.push_back({e->transform().position(), e->transform().rotation()});
    return poses;
}

}  // namespace

TEST(PhysicsDeterminismTest, SameSceneEndsWithBitIdenticalTransformsAfter500Steps) {
    Log::SetEcho(false);
    tests::support::TempDir dir;
    std::vector<Pose> first = RunScene(dir.str(), 500);
    // Shift where the second run's objects land in memory.
    std::vector<std::unique_ptr<char[]>> clutter;
    for (int i = 0; i < 300; ++i) clutter.emplace_back(new char[size_t(16 + i * 7)]);
    std::vector<Pose> second = RunScene(dir.str(), 500);

    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE("entity " + std::to_string(i));
        EXPECT_EQ(std::memcmp(&first[i], &second[i], sizeof(Pose)), 0);
    }
    // The scene really moved: the ball flew into the tower and some blocks fell.
    EXPECT_GT(first.back().position.z, -7.0f);
    int fallen = 0;
    for (size_t i = 0; i + 1 < first.size(); ++i)
        fallen += first[i].position.y < 0.5f + float(i / 3) * 1.01f - 0.5f;
    EXPECT_GT(fallen, 0);
}
