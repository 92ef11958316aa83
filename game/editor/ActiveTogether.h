#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace game {

// Keeps its companions active exactly while its own entity is: the cannon comes out and goes
// away with its fire control. Companions that are gone are skipped.
class ActiveTogether : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Entity>> companions;

    void OnEnable() override { Show(true); }
    void OnDisable() override { Show(false); }

private:
    void Show(bool active);
};

}  // namespace game
