#pragma once
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace game {

// The block vocabulary of the levels: each kind has a shape and a default size.
enum class BlockShape { Box, Wedge };

struct BlockKind {
    const char* name;
    BlockShape shape;
    engine::Vec3 size;

    static std::optional<BlockKind> Find(std::string_view name);
};

}  // namespace game
