#include "game/storage/ElementRebuild.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "format/ElementRecord.h"
#include "format/NumberFormat.h"
#include "format/StorageError.h"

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

}  // namespace

engine::Entity& ElementRebuild::Record(std::string_view record) {
    const format::ElementRecord::Rebuild parsed = format::ElementRecord::ParseForRebuild(record);
    CheckInRange("position", parsed.position, false);
    CheckInRange("size", parsed.size, true);

    engine::Entity& box = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    box.transform().SetPosition({parsed.position[0], parsed.position[1], parsed.position[2]});
    box.transform().SetLocalScale({parsed.size[0], parsed.size[1], parsed.size[2]});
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
