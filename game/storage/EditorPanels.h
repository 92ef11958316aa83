#pragma once
#include "engine/core/Entity.h"

namespace game {

// The Build Scene's panels that the library and the exchange show and hide.
struct EditorPanels {
    engine::Ref<engine::Entity> savePanel;
    engine::Ref<engine::Entity> loadPanel;
    engine::Ref<engine::Entity> buildingListPanel;  // "Building List"
    engine::Ref<engine::Entity> loadingAnimPanel;   // "LoadingAnimPanel2"

    static EditorPanels& Current();
};

}  // namespace game
