#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

namespace game {

// The cannon's projectile. It goes back to the pool when it enters a collecting volume.
class Ball : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> ballRigidbody;

    // In the pool: the ball's entity is not active in the scene.
    bool IsAvailable() const;
    engine::Rigidbody* BallRigidbody() const { return ballRigidbody.get(); }

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
