/*
 * Rebuilds a saved building in the scene in two stages: first the records are parsed and checked
 * into boxes, then entities are made from the boxes that overlap nothing. Check decides what a
 * record will occupy, either its template's mesh at the recorded scale and turn or a plain box of
 * the recorded size, and stores that as bounds. The overlap tests use those bounds, and Make
 * follows the same choice. Errors leave Check as StorageError and become a returned message in
 * Building, where an empty string means success.
 */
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

// NaN needs the isfinite test, since it would slip past the "greater than" limit. With
// mustBePositive, 0.5 passes while 0 and -2 fail; without it all three pass.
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

std::string Sides(engine::Vec3 v) {
    return format::NumberFormat::FormatGeneral(v.x) + " x " +
           format::NumberFormat::FormatGeneral(v.y) + " x " +
           format::NumberFormat::FormatGeneral(v.z);
}

// The turn as recorded, which a stranger's record may not have made of unit length.
engine::Quat RecordedTurn(const format::ElementRecord::Shape& shape) {
    return engine::Quat(shape.rotation[0], shape.rotation[1], shape.rotation[2], shape.rotation[3]);
}

engine::Quat TurnOf(const format::ElementRecord::Shape& shape) {
    // mat4_cast expects a unit quaternion. TemplateOf has already held the length to 0.5 to 2, so
    // there is a clear direction to normalize: a recorded length of 1.25 becomes 1 with the same
    // turn.
    return glm::normalize(RecordedTurn(shape));
}

// The recorded template, when it is one of the app's element templates (records come from
// strangers: a cell or a widget's template is no building element) and the shape is in range.
const engine::Entity* TemplateOf(const format::ElementRecord::Shape& shape) {
    // A null result means "build a plain box instead" and is no error: a record with an unknown
    // template, no mesh, a bad turn or a bad scale falls back to its recorded size.
    const engine::Entity* original = engine::app().resources().LoadTemplate(shape.templateName);
    if (!original || !original->CompareTag(tags::kNotPlaced)) return nullptr;
    const auto* renderer = original->GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->mesh()) return nullptr;
    const float length = glm::length(RecordedTurn(shape));
    if (!std::isfinite(length) || length < 0.5f || length > 2.0f) return nullptr;
    // An exception leaving here would refuse the whole building; caught, a bad scale only costs
    // the record its template.
    try {
        CheckInRange("scale", shape.scale, true);
    } catch (const format::StorageError&) {
        return nullptr;
    }
    return original;
}

// What a clone of the template fills at `position`: its mesh's box through the transform the
// clone gets, as its renderer will report it.
engine::Bounds CloneBounds(const engine::Entity& original,
                           const format::ElementRecord::Shape& shape, engine::Vec3 position) {
    // Applied from the right: scale, then turn, then move, matching what Make sets on the clone. A
    // 1 x 1 x 1 mesh box scaled to 2 x 1 x 1 and turned 90 degrees about y therefore fills 1 x 1 x
    // 2 along the axes.
    const engine::Mat4 placed =
        glm::translate(engine::Mat4(1.0f), position) * glm::mat4_cast(TurnOf(shape)) *
        glm::scale(engine::Mat4(1.0f),
                   engine::Vec3(shape.scale[0], shape.scale[1], shape.scale[2]));
    return original.GetComponent<engine::MeshRenderer>()->mesh()->bounds().Transformed(placed);
}

// A stranger's record may claim any size for a clone: the template's counts, and the claims that
// differ from it are told once.
void LogClaimedSizes(const std::vector<ElementRebuild::Box>& boxes) {
    std::size_t claimed = 0;
    std::string first;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const ElementRebuild::Box& box = boxes[i];
        const engine::Vec3 recorded(box.size[0], box.size[1], box.size[2]);
        const engine::Vec3 built = box.bounds.size();
        // A box without a shape is skipped because its bounds were made from the recorded size.
        if (!box.shape || glm::all(glm::lessThanEqual(glm::abs(recorded - built),
                                                      engine::Vec3(RestingPlace::kTolerance))))
            continue;
        if (claimed++ == 0)
            first = "element " + std::to_string(i) + " records " + Sides(recorded) +
                    " and its template builds " + Sides(built);
    }
    if (claimed > 0)
        engine::Log::Warning(std::to_string(claimed) +
                             " elements of the building record a size their template does not "
                             "build; they are built as their template makes them (" +
                             first + ")");
}

}  // namespace

// Nothing is created until each record has passed, so a bad one returns its message with the scene
// unchanged. Elements left out for overlapping are only logged and the result is still empty, as
// it is for a count of 0.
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
    LogClaimedSizes(boxes);
    // What the scene's building already stands of: the player's fixed elements and those of a
    // building loaded before. A load removes none of them.
    std::vector<engine::Bounds> standing;
    // Taken before anything is made, so the new elements are tested against each other only
    // through kept.
    for (const engine::Entity* e : BuildingElements::Standing())
        standing.push_back(RestingPlace::BoxOf(*e));
    // These point into boxes, which must not grow or move from here on.
    std::vector<const ElementRebuild::Box*> kept;
    kept.reserve(boxes.size());
    // Earlier elements win, and one that is left out blocks nothing: if 1 overlaps 0, and 2
    // overlaps only 1, then 0 and 2 are built.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (std::any_of(standing.begin(), standing.end(), [&](const engine::Bounds& b) {
                return RestingPlace::Overlap(b, boxes[i].bounds);
            })) {
            engine::Log::Warning("Element " + std::to_string(i) +
                                 " of the building is left out: it stands inside an element "
                                 "already in the scene");
            continue;
        }
        auto earlier = std::find_if(kept.begin(), kept.end(), [&](const ElementRebuild::Box* b) {
            return RestingPlace::Overlap(b->bounds, boxes[i].bounds);
        });
        if (earlier != kept.end()) {
            // Subtracting the start of boxes turns the pointer into the element's index in the
            // building, which differs from its place in kept once something was left out.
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
    // Join gets the whole load in one call, after the last entity exists; the elements that stood
    // before are not in the list.
    BuildingElements::Join(made);
    return "";
}

// Throws StorageError for a record that cannot be built and creates nothing, so it can run over a
// whole building before the first Make.
ElementRebuild::Box ElementRebuild::Check(std::string_view record) {
    format::ElementRecord::Rebuild parsed = format::ElementRecord::ParseForRebuild(record);
    CheckInRange("position", parsed.position, false);
    CheckInRange("size", parsed.size, true);
    if (!parsed.materialResource)
        throw format::StorageError("element record has 8 pieces, needs 9");
    Box box{parsed.position, parsed.size, std::move(*parsed.materialResource), std::nullopt, {}};
    const engine::Vec3 position(box.position[0], box.position[1], box.position[2]);
    // box.shape is set only when the template is usable, so Make can take its presence as the
    // choice between a clone and a cube. For a cube the bounds are the centre and half the sides:
    // size 2 x 4 x 2 gives 1, 2, 1.
    const engine::Entity* original = parsed.shape ? TemplateOf(*parsed.shape) : nullptr;
    if (original) {
        box.bounds = CloneBounds(*original, *parsed.shape, position);
        box.shape = std::move(parsed.shape);
    } else {
        box.bounds = {position, 0.5f * engine::Vec3(box.size[0], box.size[1], box.size[2])};
    }
    // Measures the box that will be built, not the size the record claims: a valid claim is still
    // refused when template, scale and turn make a side too small or too large. The negated test
    // refuses NaN as well.
    const engine::Vec3 sides = box.bounds.size();
    for (int axis = 0; axis < 3; ++axis)
        if (!(sides[axis] >= kMinSize && sides[axis] <= kMaxSize))
            throw format::StorageError(
                "element record builds a box of " + Sides(sides) + "; an element is " +
                format::NumberFormat::FormatGeneral(kMinSize) + " to " +
                format::NumberFormat::FormatGeneral(kMaxSize) + " on every side");
    return box;
}

engine::Entity& ElementRebuild::Make(const Box& b) {
    const engine::Vec3 position(b.position[0], b.position[1], b.position[2]);
    // Expects a Box that came from Check. The template is looked up again by name, and if none is
    // found a cube of the recorded size takes its place.
    const engine::Entity* original =
        b.shape ? engine::app().resources().LoadTemplate(b.shape->templateName) : nullptr;
    engine::Entity* made = nullptr;
    if (original) {
        // A clone without the editor's floating behaviour.
        made = &engine::app().Instantiate(*original, position, TurnOf(*b.shape));
        made->transform().SetLocalScale({b.shape->scale[0], b.shape->scale[1], b.shape->scale[2]});
        // TemplateOf accepts only templates tagged kNotPlaced, so the tag is replaced here to keep
        // the clone from passing as unplaced.
        made->SetTag("Untagged");
        for (cubePos* follow : made->GetComponents<cubePos>()) engine::Destroy(*follow);
    } else {
        made = &engine::CreatePrimitive(engine::PrimitiveType::Cube);
        made->transform().SetPosition(position);
        made->transform().SetLocalScale({b.size[0], b.size[1], b.size[2]});
    }
    made->AddComponent<engine::Rigidbody>();
    // A material that does not load is no error: the element keeps the one its template or
    // primitive came with.
    if (auto material = engine::app().resources().Load<engine::Material>(b.material))
        made->GetComponent<engine::MeshRenderer>()->SetMaterial(std::move(material));
    return *made;
}

engine::Entity& ElementRebuild::Record(std::string_view record) {
    // Makes a single element directly: there is no overlap test and no Join, and a bad record
    // throws instead of returning a message.
    return Make(Check(record));
}

std::string ElementRebuild::Building(const format::StringArray& records) {
    // The lambda holds only a reference to records, which is enough because it is called only
    // while Building runs.
    return Building(records.size(), [&](std::size_t i) { return records[i]; });
}

}  // namespace game
