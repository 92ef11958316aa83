#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Bounds.h"
#include "format/ElementRecord.h"
#include "format/StringArray.h"
#include "game/editor/RestingPlace.h"

namespace engine {
class Entity;
}

namespace game {

// Turns element records back into entities of the active scene, each with a default rigid body
// and the material named by piece 8 up to its first space. A record that names one of the app's
// templates (the grid editor's) comes back as a clone of it, turned and scaled as it was; any
// other record, and a shape out of range, as a cube primitive at the recorded position, scaled to
// the recorded size. No tag is restored; a whole building's elements join those the grid
// editor's building stands of (BuildingElements::Join), so that new ones stand on them and never
// inside them.
//
// Records arrive from a server anyone can upload to, so a record whose numbers are not finite,
// whose size is not positive, or whose position or size lies beyond kMaxCoordinate fails like a
// record that does not parse: no such body ever reaches the physics. So does an element whose box
// as built (a clone's from its template, turned and scaled, whatever size the record claims) is
// thinner than kMinSize or longer than kMaxSize on a side: the grid editor makes none, and
// within these bounds elements that do not overlap touch few others each, so neither a pile of
// thin boxes nor a lattice of long sticks can make a contact of every pair. A building is
// checked whole before its first box is made: one that fails leaves the scene as it was.
class ElementRebuild {
public:
    static constexpr float kMaxCoordinate = 10000.0f;
    // The sides of an element's box: the grid editor's elements are 0.5 to 2.2 on a side, and no
    // more than 2.6 across however they are turned (content/editor/elements.json). The densest
    // pile these allow, crosswise layers of 3 x 0.45 x 0.45 sticks, costs the physics what 1,000
    // packed cubes do.
    static constexpr float kMinSize = 0.45f;
    static constexpr float kMaxSize = 3.0f;
    // Two elements overlap as the grid editor sees it (RestingPlace::Overlap: they share more
    // than its placement tolerance along every axis); the later one is left out. As every
    // element is thicker than the tolerance, two in one spot always overlap.
    static_assert(kMinSize > 2 * RestingPlace::kTolerance);

    // A record that passed every check: what its box will be.
    struct Box {
        std::array<float, 3> position{};
        std::array<float, 3> size{};
        std::string material;
        // The template to clone, turned and scaled; none makes a cube. Set only when the app has
        // that template and the shape is in range.
        std::optional<format::ElementRecord::Shape> shape;
        // What the element fills as it will be built.
        engine::Bounds bounds;
    };

    // Throws format::StorageError when the record fails; makes nothing.
    static Box Check(std::string_view record);
    static engine::Entity& Make(const Box& box);
    // Check, then Make.
    static engine::Entity& Record(std::string_view record);

    // Checks every record first (a building of more elements than the grid editor lets a player
    // place fails too), leaves out with a log line each box that overlaps an element the scene's
    // building already stands of (BuildingElements::Standing) or an earlier box, then
    // makes the rest; a record whose size pieces are not the size its template builds is logged
    // once, and built from its template. Returns "" when the building was rebuilt, else why
    // nothing was.
    static std::string Building(const format::StringArray& records);
    // The same for `count` records that record(i) hands out one by one (the local library's);
    // none is asked for when the count is too large.
    static std::string Building(
        std::size_t count, const std::function<std::optional<std::string>(std::size_t)>& record);
};

}  // namespace game
