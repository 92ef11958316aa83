#pragma once
#include "engine/core/Entity.h"
#include "engine/ui/Button.h"

namespace engine {
class Scene;
}

namespace game {

// "Palette Editor": the palette editor's GUI buttons (BuildMaterials on "PaletteEditor"), the
// "Main Camera" at the perspective view with the classic cannon "Cylinder", the entity "Target"
// that every view looks at (the middle of the space the new boxes appear in), the "Ground"
// that finished boxes land on, and on the canvas "Canvas" the fire control "bonba" (with its
// "PowerBar" and "Crosshair"), "MenuButton" (to the main menu) and "BuildButton" (to
// "Build Scene").
void BuildPaletteEditorScene(engine::Scene& scene);

// The button "PaletteButton" that opens the palette editor, for another scene's panel.
engine::Button& CreatePaletteButton(engine::Transform& panel, engine::Vec2 at, engine::Vec2 size);

}  // namespace game
