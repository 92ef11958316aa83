#include "game/storage/ElementRebuild.h"
#include "game/core/Tags.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Log.h"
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

std::string ElementRebuild::Building(
    std::size_t count, const std::function<std::optional<std::string>(std::size_t)>& at) {
    // The count comes first, so that a building claiming millions of entries is refused before
    // any of them is looked at.
    constexpr std::size_t kMax = BuildingElements::MAX_ELEMENTS;
    if (count > kMax)
        return "the building has " + std::to_string(count) +
               " elements; a building holds at most " + std::to_string(kMax);
    std::vector<ElementRebuild::Box> boxes;
    boxes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<std::string> record = at(i);
        const std::string where = "record " + std::to_string(i) + ": ";
        if (!record) return where + "the entry is absent";
        try {
            boxes.push_back(ElementRebuild::Check(*record));
        } catch (const format::StorageError& e) {
            return where + e.what();
        }
    }
    std::vector<const ElementRebuild::Box*> kept;
    kept.reserve(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        auto earlier = std::find_if(kept.begin(), kept.end(), [&](const ElementRebuild::Box* b) {
            return ElementRebuild::Overlap(*b, boxes[i]);
        });
        if (earlier != kept.end()) {
            engine::Log::Warning("Element " + std::to_string(i) +
                                 " of the building is left out: it stands inside element " +
                                 std::to_string(*earlier - boxes.data()));
            continue;
        }
        kept.push_back(&boxes[i]);
    }
    std::vector<engine::Entity*> made;
    made.reserve(kept.size());
    for (const ElementRebuild::Box* box : kept) made.push_back(&ElementRebuild::Make(*box));
    BuildingElements::Join(made);
    return "";
}

ElementRebuild::Box ElementRebuild::Check(std::string_view record) {
    format::ElementRecord::Rebuild parsed = format::ElementRecord::ParseForRebuild(record);
    CheckInRange("position", parsed.position, false);
    CheckInRange("size", parsed.size, true);
    if (!parsed.materialResource)
        throw format::StorageError("element record has 8 pieces, needs 9");
    return {parsed.position, parsed.size, std::move(*parsed.materialResource),
            std::move(parsed.shape)};
}

engine::Entity& ElementRebuild::Make(const Box& b) {
    const engine::Vec3 position(b.position[0], b.position[1], b.position[2]);
    engine::Entity* shaped = b.shape ? Shaped(*b.shape, position) : nullptr;
    engine::Entity& box = shaped ? *shaped : engine::CreatePrimitive(engine::PrimitiveType::Cube);
    if (!shaped) {
        box.transform().SetPosition(position);
        box.transform().SetLocalScale({b.size[0], b.size[1], b.size[2]});
    }
    box.AddComponent<engine::Rigidbody>();
    if (auto material = engine::app().resources().Load<engine::Material>(b.material))
        box.GetComponent<engine::MeshRenderer>()->SetMaterial(std::move(material));
    return box;
}

engine::Entity& ElementRebuild::Record(std::string_view record) {
    return Make(Check(record));
}

bool ElementRebuild::Overlap(const Box& a, const Box& b) {
    for (int axis = 0; axis < 3; ++axis) {
        const float reach =
            std::min(a.position[axis] + a.size[axis] / 2, b.position[axis] + b.size[axis] / 2) -
            std::max(a.position[axis] - a.size[axis] / 2, b.position[axis] - b.size[axis] / 2);
        if (!(reach > kOverlapTolerance)) return false;
    }
    return true;
}

std::string ElementRebuild::Building(const format::StringArray& records) {
    return Building(records.size(), [&](std::size_t i) { return records[i]; });
}

}  // namespace game
