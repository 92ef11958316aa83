/*
 * Maps the panel's buttons to template names and hands them to the shared fix-and-create step,
 * which receives this behaviour's list to fill.
 */
#include "game/editor/objectCreationFromPanel.h"

#include "game/editor/BuildingElements.h"

namespace game {

void objectCreationFromPanel::objectCreate(const std::string& name) {
    BuildingElements::FixAndCreate(cubes, name);
}

// Bypasses objectCreate, which takes a name alone, because this element also needs its own
// rotation and scale.
void objectCreationFromPanel::createTriangle() {
    BuildingElements::FixAndCreate(cubes, "Triangle", engine::Euler(TRIANGLE_EULER),
                                   TRIANGLE_SCALE);
}

void objectCreationFromPanel::createTriangleLong() {
    objectCreate("TriangleLong");
}

void objectCreationFromPanel::createRectangle() {
    objectCreate("Rectangle");
}

void objectCreationFromPanel::createCylinder() {
    objectCreate("CylinderElement");
}

void objectCreationFromPanel::createCylinderLong() {
    objectCreate("CylinderLong");
}

}  // namespace game
