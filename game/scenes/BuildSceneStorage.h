#pragma once
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace engine {
class Scene;
}

namespace game {

// The entities of "Build Scene" that the building library binds, as the scene's builder made
// them, under the names players and drive scripts press them by. A null one is left unbound.
struct BuildSceneStorageParts {
    engine::Ref<engine::Entity> controller;  // "BuildController": gets the saveBuilding
    engine::Ref<engine::Entity> openSave;    // "OpenSaveButton" (save), inactive until bound
    engine::Ref<engine::Entity> openLoad;    // "OpenLoadButton" (load), inactive until bound
    // "OnlineButton" (shows "Building List" and fetches the shared names), inactive until bound
    engine::Ref<engine::Entity> online;
    engine::Ref<engine::Entity> save;        // "SaveButton" of the save panel (saveButton)
    engine::Ref<engine::Entity> saveCancel;  // "CancelButton" of the save panel (cancel)
    engine::Ref<engine::Entity> loadCancel;  // "CancelButton" of the load panel (cancel)
    engine::Ref<engine::Entity> listCancel;  // "BuildingListCancelButton" (hides "Building List")
    engine::Ref<engine::Entity> savePlate;   // "SavePanelPlate": the write error shows on it
    engine::Ref<engine::Entity> loadList;    // "LoadList": the library's buttons "Building<slot>"
    // "BuildingListContent": the shared buttons "Shared<i>", which scroll when the list is long
    engine::Ref<engine::Entity> sharedList;
    // The panels the library shows and hides: "SavePanel", "LoadPanel", "Building List" and
    // "LoadingAnimPanel2".
    engine::Ref<engine::Entity> savePanel;
    engine::Ref<engine::Entity> loadPanel;
    engine::Ref<engine::Entity> buildingList;
    engine::Ref<engine::Entity> loadingPanel;
    // "SaveResult": where a save's outcome shows once the save panel has closed
    engine::Ref<engine::Entity> saveResult;
};

// The building library and the exchange in "Build Scene": a saveBuilding on the controller, the
// button templates, and the parts' buttons bound. Runs after the editor's panels are built.
void AddBuildSceneStorage(const BuildSceneStorageParts& parts);

}  // namespace game
