#pragma once

namespace engine {
class Scene;
}

namespace game {

// The building library and the exchange in "Build Scene": a saveBuilding on "BuildController",
// the button templates, and the panels' buttons bound by name for players and drive scripts:
//   "OpenSaveButton" (save), "SaveButton" (saveButton), "OpenLoadButton" (load),
//   "OnlineButton" (shows "Building List" and fetches the shared names), "CancelButton" in the
//   save and load panels (cancel), "BuildingListCancelButton" (hides "Building List");
//   the library's buttons "Building<slot>" in "LoadList", the shared ones "Shared<i>" in
//   "BuildingListContent", which scrolls when the list is long.
// Runs after the editor's panels are built.
void AddBuildSceneStorage(engine::Scene& scene);

}  // namespace game
