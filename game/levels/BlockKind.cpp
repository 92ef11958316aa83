/*
 * Looks a block kind up by its exact, case-sensitive name in a fixed table. The caller gets a copy
 * it may change freely, or nothing for an unknown name, which it has to check for.
 */
#include "game/levels/BlockKind.h"

#include <array>

namespace game {

std::optional<BlockKind> BlockKind::Find(std::string_view name) {
    static const std::array<BlockKind, 6> kinds{{
        {"cube", BlockShape::Box, {1.0f, 1.0f, 1.0f}},
        {"brick", BlockShape::Box, {2.0f, 1.0f, 1.0f}},
        {"beam", BlockShape::Box, {4.0f, 0.5f, 0.5f}},
        {"plank", BlockShape::Box, {3.0f, 0.25f, 1.0f}},
        {"pillar", BlockShape::Box, {0.5f, 2.5f, 0.5f}},
        {"wedge", BlockShape::Wedge, {1.0f, 1.0f, 1.0f}},
    }};
    for (const BlockKind& k : kinds)
        if (name == k.name) return k;
    return std::nullopt;
}

}  // namespace game
