#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace game {

// The instruction panel's "don't show again": remembered in the stored settings, read by
// UIHandler when the editor opens.
class instructionPanelPref : public engine::Behaviour {
public:
    static constexpr const char* DONT_SHOW_KEY = "dontShowisTrue";  // 1: never show again

    engine::Ref<engine::Entity> instructionsPanel;

    void setPref();
};

}  // namespace game
