#pragma once
// The bodies and launches of a recorded run stepped by Bullet alone: the level bench's baseline.
// The recording may still be growing while the replay steps (a run followed frame by frame): a
// step is taken only once the recording holds everything that happened before it.
#include <memory>
#include <vector>

#include "play/Recording.h"
#include "support/BareBulletWorld.h"

namespace bench::play {

struct BareRun {
    double seconds = 0.0;       // the world's building and its steps
    double playSeconds = 0.0;   // the steps alone
    uint64_t instructions = 0;  // of the counted part, under callgrind
    // How far the farthest body ended from where it ended in the engine's world (0: the replay
    // took the same steps); negative when they cannot be compared.
    double drift = -1.0;
};

class BareReplay {
public:
    // Builds the world of `run`'s bodies; `run` must outlive the replay.
    explicit BareReplay(const Recording& run, Counted counted = Counted::Nothing);
    BareReplay(const BareReplay&) = delete;
    BareReplay& operator=(const BareReplay&) = delete;

    // Takes the steps from the next one up to, not including, `step` (counted as the engine's
    // world counts them).
    void StepTo(uint64_t step);
    uint64_t nextStep() const { return next_; }
    // Steps to the recording's last step and compares where the bodies ended.
    BareRun Finish();

private:
    btRigidBody* Add(const BodyRecord& b);

    // Before each Bullet step (its gravity applied), the balls get the forces the engine's had.
    struct Push {
        btVector3 force{0, 0, 0}, torque{0, 0, 0};
        bool given = false;
    };
    static void PushBalls(btDynamicsWorld* world, btScalar);

    const Recording& run_;
    const Counted counted_;
    std::unique_ptr<support::BareBulletWorld> bare_;
    std::vector<btRigidBody*> balls_;  // of each launch, while it is in the world
    std::vector<Push> pushes_;         // of each launch
    uint64_t next_ = 0;                // the step taken next
    BareRun result_;
};

// The whole recording replayed at once.
BareRun PlayInBareBullet(const Recording& run, Counted counted = Counted::Nothing);

}  // namespace bench::play
