#pragma once

namespace engine {
class App;
}

namespace game {

// The button templates of the building library ("buildingListButton") and of the online list
// ("buildingListNameButton"): a button tagged "buildingButton" with a child "Text" label, whose
// press hands that label to the scene's saveBuilding (loadButton or loadOnlineButton). Templates
// outlive scenes; each call replaces the ones made before.
void AddBuildingButtonTemplates(engine::App& app);

}  // namespace game
