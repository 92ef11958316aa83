/*
 * Turns a block's contact with this entity, when that is not itself a block, into points.
 */
#include "game/play/BuildingDamageObserver.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/Contact.h"
#include "game/core/Constants.h"
#include "game/core/Tags.h"
#include "game/play/GameController.h"

namespace game {

void BuildingDamageObserver::OnContactStart(const engine::Contact& contact) {
    engine::Entity* other = contact.entity.get();
    if (!other || !other->CompareTag(tags::kBlock) || entity().CompareTag(tags::kBlock)) return;
    GameController* controller = gameController.get();
    if (!controller) {
        // A scene error; the element is left standing in the count rather than lost.
        if (!warned_)
            engine::Log::Warning("BuildingDamageObserver on " + entity().name() +
                                 " has no gameController");
        warned_ = true;
        return;
    }
    // The new tag fails the block test above, so a bouncing block scores once. It is set only
    // after the controller is found, so an unscored block can still count later.
    other->SetTag(tags::kFallen);
    controller->OnScore.Invoke(Constants::SCORE_MULTIPLIER);
}

}  // namespace game
