#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "format/ElementRecord.h"
#include "format/StringArray.h"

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
// record that does not parse: no such body ever reaches the physics. A building is checked whole
// before its first box is made: one that fails leaves the scene as it was.
class ElementRebuild {
public:
    static constexpr float kMaxCoordinate = 10000.0f;
    // Two boxes that reach into each other further than this on every axis overlap; the later
    // one is left out. The grid editor never places elements closer than this.
    static constexpr float kOverlapTolerance = 0.01f;

    // A record that passed every check: what its box will be.
    struct Box {
        std::array<float, 3> position{};
        std::array<float, 3> size{};
        std::string material;
        // The template to clone, turned and scaled; none (or one that does not clone) makes a
        // cube.
        std::optional<format::ElementRecord::Shape> shape;
    };

    // Throws format::StorageError when the record fails; makes nothing.
    static Box Check(std::string_view record);
    static engine::Entity& Make(const Box& box);
    // Check, then Make.
    static engine::Entity& Record(std::string_view record);

    // True when a and b reach into each other further than kOverlapTolerance on every axis.
    static bool Overlap(const Box& a, const Box& b);

    // Checks every record first (a building of more elements than the grid editor lets a player
    // place fails too), leaves out with a log line each box that overlaps an earlier one, then
    // makes the rest. Returns "" when the building was rebuilt, else why nothing was.
    static std::string Building(const format::StringArray& records);
    // The same for `count` records that record(i) hands out one by one (the local library's);
    // none is asked for when the count is too large.
    static std::string Building(
        std::size_t count, const std::function<std::optional<std::string>(std::size_t)>& record);
};

}  // namespace game
