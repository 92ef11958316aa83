/*
 * Captures a placed entity as a format::ElementRecord, the opposite direction of ElementRebuild.
 * Position, size and material come from the live entity and its mesh renderer. A shape is added
 * only when the entity's name leads back to a template tagged kNotPlaced; without one the record
 * still describes a box.
 */
#include "game/storage/ElementRecordFromEntity.h"
#include "game/core/Tags.h"

#include <string_view>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/render/MeshRenderer.h"
#include "format/StorageError.h"
#include "game/editor/BuildingElements.h"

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
    // A clone of one of the editor's element templates also records its shape.
    constexpr std::string_view kClone = "(Clone)";
    const std::string& name = element.name();
    // The strict comparison leaves out a name that is nothing but the suffix, which would give an
    // empty template name. "Wall(Clone)" gives "Wall".
    if (name.size() > kClone.size() && name.ends_with(kClone)) {
        const std::string templateName = name.substr(0, name.size() - kClone.size());
        const engine::Entity* original = engine::app().resources().LoadTemplate(templateName);
        // The name alone is not enough: the template must load and carry the tag, else the record
        // keeps no shape.
        if (original && original->CompareTag(tags::kNotPlaced)) {
            const engine::Vec3 scale = element.transform().localScale();
            const engine::Quat turn = element.transform().rotation();
            record.shape = format::ElementRecord::Shape{
                templateName, {scale.x, scale.y, scale.z}, {turn.w, turn.x, turn.y, turn.z}};
        }
    }
    return record;
}

}  // namespace game
