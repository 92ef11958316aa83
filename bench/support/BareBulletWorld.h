#pragma once
// The baseline of the physics comparisons: a Bullet world with the engine's gravity and nothing
// of the engine around it. Bodies added through Own() are removed and freed with the world.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/PhysicsTuning.h"

namespace bench::support {

struct BareBulletWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BareBulletWorld() { world.setGravity(btVector3(0, engine::tuning::kGravity, 0)); }
    ~BareBulletWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    BareBulletWorld(const BareBulletWorld&) = delete;
    BareBulletWorld& operator=(const BareBulletWorld&) = delete;
};

}  // namespace bench::support
