/*
 * Clones the grid's cell template over a square of positions, or logs an error and lays nothing
 * when the template is missing.
 */
#include "game/editor/cellBG.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace game {

// With 11 cells a side, x runs from -4.405 to 5.595 and z from -4.295 to 7.205.
engine::Vec3 cellBG::CellPosition(int a, int i) {
    return {float(a) - 4.405f, 0.0f, 1.15f * float(i) - 4.295f};
}

void cellBG::OnFirstFrame() {
    engine::App& app = engine::app();
    const engine::Entity* cell = app.resources().LoadTemplate("cell");
    if (!cell) {
        engine::Log::Error("No template is named \"cell\": the building editor has no grid");
        return;
    }
    for (int a = 0; a < cellNumber; ++a)
        for (int i = 0; i < cellNumber; ++i)
            app.Instantiate(*cell, CellPosition(a, i), engine::Quat(1, 0, 0, 0));
}

}  // namespace game
