#include "game/classic/pointsystem.h"

#include "engine/core/Entity.h"
#include "engine/physics/Contact.h"
#include "game/core/Constants.h"

namespace game {

void pointsystem::OnContactStart(const engine::Contact& contact) {
    engine::Entity* other = contact.entity.get();
    if (!other || !other->CompareTag(kStandingTag) || entity().CompareTag(kStandingTag)) return;
    other->SetTag(kFallenTag);
    point += Constants::SCORE_MULTIPLIER;
}

}  // namespace game
