#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

// The grid editor's building elements: the floating one is tagged "notPlaced" (and is on the
// layer that ray casts ignore, so that the pointer reaches what is behind it), the fixed ones
// "placed"; the cells (and nothing else the building may stand on) are "fundamental". The fixed
// ones and those of a loaded building (which keep the tag the rebuild gives them, so that a
// save holds only what was placed) lie on LAYER: placement stands new elements on them and
// never inside them.
struct BuildingElements {
    static constexpr const char* CELL_NAME = "cell(Clone)";
    // Put nothing else on it: whatever lies on it is taken for part of the building.
    static constexpr int LAYER = 8;
    // New elements appear on the free cell nearest this point.
    static constexpr engine::Vec3 SPAWN_POSITION{0.0f, 2.0f, 0.0f};
    // The most elements one building holds: the editor creates no more, and a loaded building
    // of more is refused.
    static constexpr std::size_t MAX_ELEMENTS = 1000;

    // Counts the changes to the set of placed elements, so that what was worked out from them
    // can be kept until the next change.
    static inline uint64_t changes = 0;

    // Fixes one element: one that would be fixed inside another goes to the top of its column
    // first.
    static void Fix(engine::Entity& element);
    // The elements of a loaded building join the ones the building stands of; a floating element
    // they came into goes to a free cell, before the physics can push them apart.
    static void Join(const std::vector<engine::Entity*>& loaded);
    // Whether the entity is one of those, and all of them.
    static bool Stands(const engine::Entity& entity) { return entity.layer() == LAYER; }
    static std::vector<engine::Entity*> Standing();
    // Fixes every floating element and returns them.
    static std::vector<engine::Ref<engine::Entity>> FixFloating();
    // Fixes the floating elements, then, unless the building is finished or holds
    // MAX_ELEMENTS, clones the template of that name onto the free cell nearest the spawn
    // position. A missing template creates nothing (logged).
    static engine::Entity* FixAndCreate(std::vector<engine::Ref<engine::Entity>>& fixed,
                                        std::string_view templateName,
                                        engine::Quat rotation = engine::Quat(1, 0, 0, 0),
                                        std::optional<engine::Vec3> localScale = std::nullopt);
    // Takes back the newest element: the floating one, else the one placed last. False when
    // there is none or the building is finished.
    static bool Undo();
};

}  // namespace game
