#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "format/StringArray.h"

namespace engine {
class Entity;
}

namespace game {

// Turns element records back into entities of the active scene, each with a default rigid body
// and the material named by piece 8 up to its first space. A record that names one of the app's
// templates (the grid editor's) comes back as a clone of it, turned and scaled as it was; any
// other record, and a shape out of range, as a cube primitive at the recorded position, scaled to
// the recorded size. No tag is restored.
//
// Records arrive from a server anyone can upload to, so a record whose numbers are not finite,
// whose size is not positive, or whose position or size lies beyond kMaxCoordinate fails like a
// record that does not parse: no such body ever reaches the physics.
class ElementRebuild {
public:
    static constexpr float kMaxCoordinate = 10000.0f;
    // Records of one building past this many fail.
    static constexpr std::size_t kMaxRecords = 10000;

    // Throws format::StorageError when the record fails. A record that ends after piece 7 still
    // makes its box before failing.
    static engine::Entity& Record(std::string_view record);

    // Rebuilds the records in order and stops at the first that fails; the boxes made so far
    // stay. Returns "" when every record was rebuilt, else why the rebuild stopped.
    static std::string Building(const format::StringArray& records);
};

}  // namespace game
