/*
 * Passes its entity's enabling and disabling on to the companions, testing each reference for null
 * first.
 */
#include "game/editor/ActiveTogether.h"

namespace game {

void ActiveTogether::Show(bool active) {
    for (const engine::Ref<engine::Entity>& companion : companions)
        if (engine::Entity* e = companion.get()) e->SetActive(active);
}

}  // namespace game
