#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace game {

// Finds the grid editor's panels by name when the scene opens, keeps them where every editor
// behaviour reaches them, hides those that must not show at first, and holds whether the
// building has been finished. The scene must hold all seven named entities active when it
// opens: the search sees active entities only. A missing one is logged and left null.
class UIHandler : public engine::Behaviour {
public:
    static inline engine::Ref<engine::Entity> elementPanel;       // "ScrollView"
    static inline engine::Ref<engine::Entity> savePanel;          // "SavePanel"
    static inline engine::Ref<engine::Entity> loadPanel;          // "LoadPanel"
    static inline engine::Ref<engine::Entity> fire;               // "bonba"
    static inline engine::Ref<engine::Entity> cannon;             // "Cylinder"
    static inline engine::Ref<engine::Entity> buildingListPanel;  // "Building List"
    static inline engine::Ref<engine::Entity> loadingAnimPanel;   // "LoadingAnimPanel2"
    static inline bool buildFinished = false;

    engine::Ref<engine::Entity> instructionPanel;

    void OnFirstFrame() override;

    // The class-wide fields as at the start of a run (tests).
    static void ResetClassState();
};

}  // namespace game
