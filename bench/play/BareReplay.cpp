/*
 * Rebuilds a recorded run in a bare Bullet world and steps it as the recording dictates. The
 * constructor adds the recorded bodies, StepTo replays launches, moves and removals ahead of each
 * step, and PushBalls, called back by Bullet inside that step, sets the balls' forces. Balls and
 * pushes are indexed by launch, so both lists grow with the recording. Finish takes the remaining
 * steps and measures how far the bodies ended from their recorded places.
 */
#include "play/BareReplay.h"

#include <algorithm>
#include <chrono>

#include "support/Instructions.h"

namespace bench::play {
namespace {

using Clock = std::chrono::steady_clock;
namespace instructions = support::instructions;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Gives a body of the bare world the motion a body of the engine's world had.
void Move(btRigidBody& body, const BodyRecord& b) {
    body.setWorldTransform(b.pose);
    body.setInterpolationWorldTransform(b.pose);
    body.setLinearVelocity(b.velocity);
    body.setAngularVelocity(b.angularVelocity);
    body.setGravity(b.gravity);
    body.forceActivationState(b.activation);
    body.setDeactivationTime(b.deactivationTime);
}

}  // namespace

BareReplay::BareReplay(const Recording& run, Counted counted)
    : run_(run), counted_(counted), next_(run.startStep) {
    // Whole counts from before the world is built, Play from after it, so that building is left
    // out.
    if (counted_ == Counted::Whole) instructions::Begin();
    const auto start = Clock::now();
    bare_ = std::make_unique<support::BareBulletWorld>();
    for (const BodyRecord& b : run_.bodies) Add(b);
    bare_->world.setInternalTickCallback(PushBalls, this, true);
    result_.seconds += SecondsSince(start);
    if (counted_ == Counted::Play) instructions::Begin();
}

btRigidBody* BareReplay::Add(const BodyRecord& b) {
    std::unique_ptr<btConvexInternalShape> shape;
    if (b.shape == SPHERE_SHAPE_PROXYTYPE)
        shape = std::make_unique<btSphereShape>(b.dimensions.x());
    else if (b.shape == CONVEX_HULL_SHAPE_PROXYTYPE)
        shape = std::make_unique<btConvexHullShape>(
            &b.points.front().x(), static_cast<int>(b.points.size()), sizeof(btVector3));
    else
        shape =
            std::make_unique<btBoxShape>(b.dimensions + btVector3(b.margin, b.margin, b.margin));
    shape->setLocalScaling(b.scaling);
    shape->setMargin(b.margin);
    // The scaling and margin setters can recompute a box's dimensions, so the recorded ones,
    // already scaled, are written last; a hull takes its size from its points.
    if (b.shape != CONVEX_HULL_SHAPE_PROXYTYPE) shape->setImplicitShapeDimensions(b.dimensions);
    btVector3 inertia(0, 0, 0);
    if (b.mass > 0) shape->calculateLocalInertia(b.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = b.pose;
    info.m_friction = b.friction;
    info.m_restitution = b.restitution;
    auto body = std::make_unique<btRigidBody>(info);
    body->setFlags(b.flags);
    body->setCollisionFlags(b.collisionFlags);
    body->setDamping(b.linearDamping, b.angularDamping);
    body->setCcdMotionThreshold(b.ccdThreshold);
    body->setCcdSweptSphereRadius(b.ccdRadius);
    bare_->world.addRigidBody(body.get(), b.group, b.mask);
    // Has to follow addRigidBody, which gives a moving body the world's gravity and would
    // overwrite the recorded one.
    if (b.mass > 0) Move(*body, b);
    bare_->shapes.push_back(std::move(shape));
    bare_->bodies.push_back(std::move(body));
    return bare_->bodies.back().get();
}

void BareReplay::PushBalls(btDynamicsWorld* world, btScalar) {
    auto& replay = *static_cast<BareReplay*>(world->getWorldUserInfo());
    for (size_t i = 0; i < replay.pushes_.size(); ++i)
        if (btRigidBody* ball = replay.balls_[i]; ball && replay.pushes_[i].given) {
            // Bullet has already applied gravity here and the recorded force includes it, so
            // without clearing it would count twice. A push stays in use until a later recorded
            // one replaces it.
            ball->clearForces();
            ball->applyCentralForce(replay.pushes_[i].force);
            ball->applyTorque(replay.pushes_[i].torque);
        }
}

void BareReplay::StepTo(uint64_t step) {
    const float seconds = 0.02f;
    const auto start = Clock::now();
    // With next_ at 100 and step at 150 this takes steps 100 to 149; a step at or below next_
    // takes none.
    for (; next_ < step; ++next_) {
        const uint64_t s = next_;
        // Launches recorded since the last step join the lists.
        balls_.resize(run_.launches.size(), nullptr);
        pushes_.resize(run_.launches.size());
        for (size_t i = 0; i < run_.launches.size(); ++i)
            if (balls_[i] && run_.launches[i].goneBeforeStep == s) {
                // Only taken out of the world; bare_ still owns the body.
                bare_->world.removeRigidBody(balls_[i]);
                balls_[i] = nullptr;
            }
        for (size_t i = 0; i < run_.launches.size(); ++i) {
            const Launch& l = run_.launches[i];
            if (l.firstStep == s) balls_[i] = Add(l.body);
            for (const auto& [before, motion] : l.movedBeforeStep)
                if (before == s) Move(*balls_[i], motion);
            for (const auto& [before, push] : l.pushedBeforeStep)
                if (before == s) pushes_[i] = {push.force, push.torque, true};
        }
        // Zero substeps makes Bullet take one step of exactly this length, with no leftover time
        // carried over.
        bare_->world.stepSimulation(seconds, 0, seconds);
    }
    const double took = SecondsSince(start);
    result_.seconds += took;
    result_.playSeconds += took;
}

BareRun BareReplay::Finish() {
    StepTo(run_.steps);
    if (counted_ != Counted::Nothing) result_.instructions = instructions::End("bare");
    if (run_.finalPlaces.size() == run_.bodies.size() && !run_.unfollowed) {
        result_.drift = 0.0;
        // The recorded bodies were added before any ball, so index i is the same body in both
        // lists. Distances of 0, 0.002 and 0.001 give a drift of 0.002.
        for (size_t i = 0; i < run_.bodies.size(); ++i)
            result_.drift = std::max<double>(
                result_.drift,
                (bare_->bodies[i]->getWorldTransform().getOrigin() - run_.finalPlaces[i]).length());
    }
    return result_;
}

BareRun PlayInBareBullet(const Recording& run, Counted counted) {
    BareReplay replay(run, counted);
    return replay.Finish();
}

}  // namespace bench::play
