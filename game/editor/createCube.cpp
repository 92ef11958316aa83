/*
 * Passes the cube button's press on to the shared element creation.
 */
#include "game/editor/createCube.h"

#include "game/editor/BuildingElements.h"

namespace game {

void createCube::cube() {
    BuildingElements::FixAndCreate(cubes, "cube");
}

}  // namespace game
