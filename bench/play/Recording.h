#pragma once
// What the level bench records of a run through the engine, for a bare Bullet world to take the
// same steps: the level's bodies as they stood before its first step, and each ball's launch.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace bench::play {

// A body of the engine's world as it stood before a step: its shape (a box, a convex hull or a
// sphere, as Bullet holds it), its place in the broadphase and its motion.
struct BodyRecord {
    int shape = BOX_SHAPE_PROXYTYPE;
    btVector3 dimensions{0, 0, 0};  // Bullet's own measures of a box or a sphere, margin left out
    std::vector<btVector3> points;  // of a hull
    btVector3 scaling{1, 1, 1};
    float margin = 0.0f;
    int group = 0, mask = 0, collisionFlags = 0;
    float ccdThreshold = 0.0f, ccdRadius = 0.0f;
    btTransform pose;
    btVector3 velocity{0, 0, 0}, angularVelocity{0, 0, 0};
    float mass = 0.0f;  // 0: static
    float linearDamping = 0.0f, angularDamping = 0.0f;
    float friction = 0.0f, restitution = 0.0f;
    btVector3 gravity{0, 0, 0};
    // The forces the step will apply: gravity, and what game code added (a cannon's shot).
    btVector3 force{0, 0, 0}, torque{0, 0, 0};
    int flags = 0;
    int activation = ACTIVE_TAG;
    float deactivationTime = 0.0f;

    // Whether game code changed the motion between steps.
    bool MovesAs(const BodyRecord& o) const {
        return pose == o.pose && velocity == o.velocity && angularVelocity == o.angularVelocity &&
               gravity == o.gravity && activation == o.activation;
    }
    bool PushedAs(const BodyRecord& o) const { return force == o.force && torque == o.torque; }
};

// A ball in the engine's world from before step `firstStep` to before step `goneBeforeStep`,
// and the motions and forces game code gave it between steps (fired from the cannon, taken
// back).
struct Launch {
    uint64_t firstStep = 0;
    uint64_t goneBeforeStep = UINT64_MAX;
    BodyRecord body;
    std::vector<std::pair<uint64_t, BodyRecord>> movedBeforeStep, pushedBeforeStep;
    BodyRecord afterLastStep, beforeLastStep;
};

// Which part of a run is counted in instructions: the start and all the frames, or the frames of
// the play from the level's first step on.
enum class Counted { Nothing, Whole, Play };

// The bodies and launches of a run, as far as it has gone.
struct Recording {
    uint64_t steps = 0;      // physics steps taken so far (when the run ended, at its end)
    uint64_t startStep = 0;  // physics steps taken before the level's first
    std::vector<BodyRecord> bodies;
    std::vector<Launch> launches;
    // Bodies other than balls joined or left the world, or one had a shape not copied.
    bool unfollowed = false;
    std::vector<btVector3> finalPlaces;  // of each of `bodies` after the last step so far
};

}  // namespace bench::play
