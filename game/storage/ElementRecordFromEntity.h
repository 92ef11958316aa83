#pragma once
#include <string>

#include "format/ElementRecord.h"

namespace engine {
class Entity;
}

namespace game {

// The record of a placed building element: its world position, the size of its renderer's
// world bounds and the name of the renderer's own material (reading it makes the element's
// "<name> (Instance)" copy), and, for a clone of one of the editor's element templates
// ("<template>(Clone)"), the template, local scale and rotation. The user name is left for the
// caller to fill in for the file form. Throws format::StorageError when the element has no mesh
// renderer.
format::ElementRecord ElementRecordFromEntity(engine::Entity& element,
                                              const std::string& buildingName, int index);

}  // namespace game
