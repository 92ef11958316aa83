/*
 * Looks up a floating element by its tag and fixes it. When none is found, currentCube keeps its
 * earlier value.
 */
#include "game/editor/placeCube.h"

#include "engine/core/App.h"
#include "game/core/Tags.h"
#include "game/editor/BuildingElements.h"

namespace game {

void placeCube::place() {
    engine::Entity* floating = engine::app().FindWithTag(tags::kNotPlaced);
    if (!floating) return;
    currentCube = floating;
    BuildingElements::Fix(*floating);
}

}  // namespace game
