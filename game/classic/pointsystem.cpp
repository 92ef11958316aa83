/*
 * Scores a building block on its first contact with this surface.
 */
#include "game/classic/pointsystem.h"

#include "engine/core/Entity.h"
#include "engine/physics/Contact.h"
#include "game/core/Constants.h"
#include "game/core/Tags.h"

namespace game {

void pointsystem::OnContactStart(const engine::Contact& contact) {
    engine::Entity* other = contact.entity.get();
    if (!other || !other->CompareTag(tags::kBlock) || entity().CompareTag(tags::kBlock)) return;
    // The new tag makes later contacts of this block fail the test above, and lets
    // ClassicRound::AllFallen count it.
    other->SetTag(tags::kFallen);
    point += Constants::SCORE_MULTIPLIER;
}

}  // namespace game
