#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace game {

// The finish button: the grid goes, the placed elements get rigid bodies and fall, the place
// and undo buttons, the element panel and the instructions go, the cannon and its fire control
// come out. Once only: a second press would give every element a second body.
class finish : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Entity>> cubes;   // tagged "placed" at the last finish
    std::vector<engine::Ref<engine::Entity>> planes;  // tagged "fundamental" at the last finish
    engine::Ref<engine::Entity> instructionPanel;     // set in the scene; closed at the finish
    static constexpr const char* UNDO_BUTTON = "UndoButton";

    void finishLevel();
};

}  // namespace game
