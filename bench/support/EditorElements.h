#pragma once
// Fills the open "Build Scene" with placed elements, column by column over the grid and stacked
// where the grid runs out, then takes one more that floats under the pointer. `step` runs one
// frame of whatever drives the app (headless or a window).
#include <functional>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "game/editor/cellBG.h"
#include "game/editor/createCube.h"

namespace bench::support {

inline void PlaceEditorElements(engine::App& app, int elements, const std::function<void()>& step) {
    if (engine::Entity* e = app.Find("InstructionPanel")) e->SetActive(false);
    auto* create = app.FindFirst<game::createCube>();
    for (int n = 0; n < elements; ++n) {
        create->cube();
        step();
        engine::Entity* cube = app.FindWithTag("notPlaced");
        const int cells = game::cellBG::cellNumber * game::cellBG::cellNumber;
        const int cell = n % cells;
        cube->transform().SetPosition(game::cellBG::CellPosition(cell / game::cellBG::cellNumber,
                                                                 cell % game::cellBG::cellNumber) +
                                      engine::Vec3(0.0f, 0.5f + float(n / cells), 0.0f));
    }
    if (elements > 0) create->cube();  // the floating one
}

}  // namespace bench::support
