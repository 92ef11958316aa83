#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

// The grid editor's building elements: the floating one is tagged "notPlaced", the fixed ones
// "placed"; the cells (and nothing else the building may stand on) are "fundamental".
struct BuildingElements {
    static constexpr const char* NOT_PLACED_TAG = "notPlaced";
    static constexpr const char* PLACED_TAG = "placed";
    static constexpr const char* FUNDAMENTAL_TAG = "fundamental";
    static constexpr const char* CELL_NAME = "cell(Clone)";
    // Where every new element appears until the pointer takes it to a cell.
    static constexpr engine::Vec3 SPAWN_POSITION{0.0f, 2.0f, 0.0f};
    // The most elements one building holds: the editor creates no more, and a loaded building
    // of more is refused.
    static constexpr std::size_t MAX_ELEMENTS = 1000;

    // Tags every floating element "placed" and returns them.
    static std::vector<engine::Ref<engine::Entity>> FixFloating();
    // Fixes the floating elements, then, unless the building is finished or holds
    // MAX_ELEMENTS, clones the template of that name at the spawn position. A missing template
    // creates nothing (logged).
    static engine::Entity* FixAndCreate(std::vector<engine::Ref<engine::Entity>>& fixed,
                                        std::string_view templateName,
                                        engine::Quat rotation = engine::Quat(1, 0, 0, 0),
                                        std::optional<engine::Vec3> localScale = std::nullopt);
};

}  // namespace game
