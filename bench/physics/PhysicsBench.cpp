// 550 unit cubes in two stacks on a static ground, 600 fixed steps: once through the engine
// (entities, components, app frames with one physics step each) and once in a bare Bullet
// world with the same bodies, made in the same order with the same settings. Only the
// stepping is timed, in turns of 50 steps of each, five rounds, the median round's ratio
// counting. Both must also end with the same poses, which shows that the engine steps Bullet
// exactly as the bare loop does.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/physics/AddPhysics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsTuning.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/Rigidbody.h"
#include "support/BareBulletWorld.h"
#include "support/Median.h"

namespace {

using engine::Vec3;
using Clock = std::chrono::steady_clock;

constexpr int kSteps = 600;
constexpr int kRounds = 5;
constexpr int kTurn = 50;  // steps
static_assert(kSteps % kTurn == 0);
constexpr float kStep = 0.02f;
const Vec3 kGroundAt{17.0f, -1.0f, 12.0f};  // top at y = -0.5, under every cube
const Vec3 kGroundSize{40.0f, 1.0f, 40.0f};

std::vector<Vec3> CubePositions() {
    std::vector<Vec3> out;
    for (int y = 0; y <= 11; ++y)
        for (int x = 10; x <= 14; ++x)
            for (int z = 5; z <= 9; ++z) out.emplace_back(float(x), float(y), float(z));
    for (int y = 0; y <= 9; ++y)
        for (int x = 20; x <= 24; ++x)
            for (int z = 15; z <= 19; ++z) out.emplace_back(float(x), float(y), float(z));
    return out;  // 300 + 250
}

double SecondsSince(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The engine's scene: an app whose frames take one physics step each.
class EngineStacks {
public:
    EngineStacks() {
        engine::AddPhysics(app_);
        engine::Entity& ground = engine::CreatePrimitive(engine::PrimitiveType::Cube, "Ground");
        ground.transform().SetPosition(kGroundAt);
        ground.transform().SetLocalScale(kGroundSize);
        for (Vec3 p : CubePositions()) {
            engine::Entity& c = engine::CreatePrimitive(engine::PrimitiveType::Cube);
            c.transform().SetPosition(p);
            c.AddComponent<engine::Rigidbody>();
            cubes_.push_back(&c);
        }
    }
    void Steps(int n) { app_.RunFrames(n); }
    std::vector<Vec3> Poses() const {
        std::vector<Vec3> poses;
        for (const engine::Entity* c : cubes_) poses.push_back(c->transform().position());
        return poses;
    }

private:
    engine::App app_{engine::AppConfig{
        .dataDir = (std::filesystem::temp_directory_path() / "topple-bench-physics").string(),
        .seed = 1,
        .frameTime = kStep}};
    std::vector<engine::Entity*> cubes_;
};

// The same bodies as the engine makes for the scene above, in the same order.
class BareStacks {
public:
    BareStacks() {
        Add(kGroundAt, kGroundSize, 0.0f);
        for (Vec3 p : CubePositions()) Add(p, Vec3(1.0f), 1.0f);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) bare_.world.stepSimulation(kStep, 0, kStep);
    }
    std::vector<Vec3> Poses() const {
        std::vector<Vec3> poses;
        for (size_t i = 1; i < bare_.bodies.size(); ++i) {
            const btVector3& o = bare_.bodies[i]->getWorldTransform().getOrigin();
            poses.emplace_back(o.x(), o.y(), o.z());
        }
        return poses;
    }

private:
    void Add(Vec3 at, Vec3 size, float mass) {
        auto shape = std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        info.m_friction = engine::tuning::kFriction;
        info.m_restitution = engine::tuning::kRestitution;
        auto body = std::make_unique<btRigidBody>(info);
        if (mass > 0) {
            body->setDamping(0.0f, engine::PhysicsBody::DampingFor(0.05f, kStep));
            body->setCcdMotionThreshold(0.5f);
            body->setCcdSweptSphereRadius(0.4f);
        }
        bare_.world.addRigidBody(body.get());
        bare_.shapes.push_back(std::move(shape));
        bare_.bodies.push_back(std::move(body));
    }

    bench::support::BareBulletWorld bare_;
};

// Times `steps` steps of `world`, adding the seconds to `total`.
template <class World>
void Timed(World& world, int steps, double& total) {
    const Clock::time_point start = Clock::now();
    world.Steps(steps);
    total += SecondsSince(start);
}

}  // namespace

int main() {
    engine::Log::SetEcho(false);
    // Each round builds both worlds, then steps them in turns of kTurn steps, the side that goes
    // first changing every turn, so that a slower spell of the machine falls on both; the median
    // round's ratio counts.
    std::vector<double> ratios;
    std::vector<Vec3> enginePoses, barePoses;
    for (int round = 1; round <= kRounds; ++round) {
        EngineStacks engineWorld;
        BareStacks bareWorld;
        double e = 0.0, b = 0.0;
        for (int done = 0, turn = 0; done < kSteps; done += kTurn, ++turn) {
            if (turn % 2) {
                Timed(engineWorld, kTurn, e);
                Timed(bareWorld, kTurn, b);
            } else {
                Timed(bareWorld, kTurn, b);
                Timed(engineWorld, kTurn, e);
            }
        }
        enginePoses = engineWorld.Poses();
        barePoses = bareWorld.Poses();
        std::printf("round %d: engine %.1f ms, bare bullet %.1f ms\n", round, e * 1e3, b * 1e3);
        ratios.push_back(e / b);
    }
    std::printf("ratio: physics engine-vs-bare-bullet %.3f (target 1.05)\n",
                bench::support::Median(ratios));
    bool same = enginePoses == barePoses;
    std::printf("report: physics engine and bare bullet end with %s poses (%zu cubes)\n",
                same ? "identical" : "DIFFERENT", enginePoses.size());
    return same ? 0 : 1;
}
