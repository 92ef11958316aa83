#pragma once
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace engine {
class Scene;
}

namespace game {

class UIHandler;
class finish;

// The entities of "Build Scene", by the names players and drive scripts know them by.
// Canvas "Canvas":
//   "ScrollView" (the element panel: "CubeButton", "TriangleButton", "TriangleLongButton",
//   "RectangleButton", "CylinderButton", "CylinderLongButton", "PaletteButton" (to "Palette
//   Editor"), and "FinishButton", which goes with the panel), "Place", "MenuButton", the camera's
//   "LeftButton", "RightButton", "UpButton", "DownButton"; "OpenSaveButton", "OpenLoadButton",
//   "OnlineButton" (inactive until the building library binds them); "SavePanel"
//   ("BuildingSaveName" text field, "SaveButton", "CancelButton"), "LoadPanel"
//   ("LoadList", "CancelButton"), "Building List" ("BuildingListContent",
//   "BuildingListCancelButton"), "LoadingAnimPanel2" ("LoadingImage"), "InstructionPanel"
//   ("InstructionCloseButton", "DontShowAgainButton"), and the fire control "bonba" (with its
//   "PowerBar" and the "Crosshair" it aims at).
// World: "Land" (the ground, top at y = 0), "Target" (the grid's centre, which the camera
// orbits), "Main Camera" with the classic cannon "Cylinder", "Grid" (cellBG),
// "BuildController" (the element panel's, place, finish and panel behaviours).
void BuildBuildScene(engine::Scene& scene);

// "Building Test": the development scene of the pointer ray and a filler building.
void BuildBuildingTestScene(engine::Scene& scene);

}  // namespace game
