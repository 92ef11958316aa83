#pragma once

namespace engine {
class Scene;
}

namespace game {

inline constexpr const char* kPaletteEditorScene = "Palette Editor";

// "Palette Editor", opened from the Build Scene's "PaletteButton": the palette editor's GUI
// buttons (BuildMaterials on "PaletteEditor"), the "Main Camera" at the perspective view with
// the classic cannon "Cylinder", the entity "Target" that every view looks at (under the point
// where new boxes appear), the "Ground" that finished boxes land on, and on the canvas
// "Canvas" the fire control "bonba" (with its "PowerBar" and "Crosshair"), "MenuButton" (to
// the main menu) and "BuildButton" (to "Build Scene").
void BuildPaletteEditorScene(engine::Scene& scene);

}  // namespace game
