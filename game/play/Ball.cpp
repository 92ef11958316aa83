/*
 * Uses the entity's active state as the pool mark: entering a collecting volume switches the ball
 * off, making it available.
 */
#include "game/play/Ball.h"

#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "game/core/Constants.h"
#include "game/core/Tags.h"

namespace game {

bool Ball::IsAvailable() const {
    return !entity().activeInHierarchy();
}

void Ball::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag(tags::kBallCollecter)) entity().SetActive(false);
}

}  // namespace game
