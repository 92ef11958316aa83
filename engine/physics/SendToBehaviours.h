#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Guarded.h"

namespace engine {

// Calls `step` on each active, enabled behaviour of the entity, stopping if a step destroys it.
// A step that throws is logged and the others still run.
template <class F>
void SendToBehaviours(const Ref<Entity>& ref, F&& step) {
    Entity* e = ref.get();
    if (!e) return;
    for (Behaviour* b : e->GetComponents<Behaviour>()) {
        Ref<Behaviour> keep(b);
        if (!ref.get()) return;
        if (Behaviour* live = keep.get(); live && live->isActiveAndEnabled())
            Guarded(e->name(), [&] { step(*live); });
    }
}

}  // namespace engine
