#include "game/levels/FallWatch.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/physics/Contact.h"
#include "game/core/Tags.h"
#include "game/levels/LevelBuilder.h"

namespace game {

void FallWatch::OnContactStart(const engine::Contact& contact) {
    engine::Entity* other = contact.entity.get();
    if (!other) return;
    // A block keeps its name when the referee retags it, so both tags count here.
    if (!other->CompareTag(tags::kBlock) && !other->CompareTag(tags::kFallen)) return;
    bool seen = std::any_of(touches.begin(), touches.end(),
                            [&](const Touch& t) { return t.block == other->name(); });
    if (!seen) touches.push_back({other->name(), engine::time().time});
}

}  // namespace game
