#include "game/play/Ball.h"

#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "game/core/Constants.h"

namespace game {

bool Ball::IsAvailable() const {
    return !entity().activeInHierarchy();
}

void Ball::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag(Constants::BALL_COLLECTER_TAG)) entity().SetActive(false);
}

}  // namespace game
