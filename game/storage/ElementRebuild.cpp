#include "game/storage/ElementRebuild.h"
#include "game/core/Tags.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "format/ElementRecord.h"
#include "format/NumberFormat.h"
#include "format/StorageError.h"
#include "game/editor/BuildingElements.h"
#include "game/editor/cubePos.h"

namespace game {

namespace {

void CheckInRange(const char* what, const std::array<float, 3>& v, bool mustBePositive) {
    for (float x : v) {
        if (!std::isfinite(x) || std::fabs(x) > ElementRebuild::kMaxCoordinate ||
            (mustBePositive && !(x > 0.0f)))
            throw format::StorageError(
                std::string("element record ") + what + " " +
                format::NumberFormat::FormatGeneral(x) +
                (mustBePositive ? " is not above 0 and at most " : " is beyond ±") + "10000");
    }
}

// A clone of the recorded template, turned and scaled as recorded, without the editor's
// floating behaviour; none when the app has no such element template (records come from
// strangers: a cell or a widget's template is no building element) or the shape is out of range.
engine::Entity* Shaped(const format::ElementRecord::Shape& shape, engine::Vec3 position) {
    const engine::Entity* original = engine::app().resources().LoadTemplate(shape.templateName);
    if (!original || !original->CompareTag(tags::kNotPlaced) ||
        !original->GetComponent<engine::MeshRenderer>())
        return nullptr;
    engine::Quat turn(shape.rotation[0], shape.rotation[1], shape.rotation[2], shape.rotation[3]);
    const float length = glm::length(turn);
    if (!std::isfinite(length) || length < 0.5f || length > 2.0f) return nullptr;
    try {
        CheckInRange("scale", shape.scale, true);
    } catch (const format::StorageError&) {
        return nullptr;
    }
    engine::Entity& e = engine::app().Instantiate(*original, position, turn / length);
    e.transform().SetLocalScale({shape.scale[0], shape.scale[1], shape.scale[2]});
    e.SetTag("Untagged");
    for (cubePos* follow : e.GetComponents<cubePos>()) engine::Destroy(*follow);
    return &e;
}

}  // namespace

engine::Entity& ElementRebuild::Record(std::string_view record) {
    const format::ElementRecord::Rebuild parsed = format::ElementRecord::ParseForRebuild(record);
    CheckInRange("position", parsed.position, false);
    CheckInRange("size", parsed.size, true);

    const engine::Vec3 position(parsed.position[0], parsed.position[1], parsed.position[2]);
    engine::Entity* shaped = parsed.shape ? Shaped(*parsed.shape, position) : nullptr;
    engine::Entity& box = shaped ? *shaped : engine::CreatePrimitive(engine::PrimitiveType::Cube);
    if (!shaped) {
        box.transform().SetPosition(position);
        box.transform().SetLocalScale({parsed.size[0], parsed.size[1], parsed.size[2]});
    }
    box.AddComponent<engine::Rigidbody>();
    if (!parsed.materialResource)
        throw format::StorageError("element record has 8 pieces, needs 9");
    if (auto material = engine::app().resources().Load<engine::Material>(*parsed.materialResource))
        box.GetComponent<engine::MeshRenderer>()->SetMaterial(std::move(material));
    return box;
}

std::string ElementRebuild::Building(const format::StringArray& records) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string at = "record " + std::to_string(i) + ": ";
        if (i >= kMaxRecords)
            return at + "a building holds at most " + std::to_string(kMaxRecords) + " records";
        if (!records[i]) return at + "the entry is absent";
        try {
            Record(*records[i]);
        } catch (const format::StorageError& e) {
            return at + e.what();
        }
    }
    return "";
}

}  // namespace game
