#include "game/storage/ElementRecordFromEntity.h"

#include "engine/core/Entity.h"
#include "engine/render/MeshRenderer.h"
#include "format/StorageError.h"

namespace game {

format::ElementRecord ElementRecordFromEntity(engine::Entity& element,
                                              const std::string& buildingName, int index) {
    auto* renderer = element.GetComponent<engine::MeshRenderer>();
    if (!renderer)
        throw format::StorageError("the building element \"" + element.name() +
                                   "\" has no mesh renderer");
    format::ElementRecord record;
    record.buildingName = buildingName;
    record.index = index;
    const engine::Vec3 position = element.transform().position();
    const engine::Vec3 size = renderer->bounds().size();
    record.position = {position.x, position.y, position.z};
    record.size = {size.x, size.y, size.z};
    if (auto material = renderer->material()) record.materialName = material->name();
    return record;
}

}  // namespace game
