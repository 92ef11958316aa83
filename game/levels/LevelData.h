#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/levels/BlockKind.h"

namespace game {

// One block of a building. Positions are in the building's space: x and z about the plinth's
// centre, y up from the plinth's top.
struct BlockData {
    std::string kind;
    BlockShape shape = BlockShape::Box;
    engine::Vec3 position{0.0f};
    engine::Vec3 rotation{0.0f};  // Euler degrees
    engine::Vec3 size{1.0f};
    std::string material = "wood";
};

// Where the player starts: the camera, which carries the cannon, stands `distance` from the
// building's centre at `angle` degrees about the vertical (0: on the -z side, looking along +z,
// 90: on the -x side) and `height` above the field.
struct LevelLayout {
    float angle = 0.0f;
    float distance = 18.0f;
    float height = 4.0f;
};

struct LevelData {
    std::string file;  // where it came from, for messages
    std::string name;
    LevelLayout layout;
    std::vector<BlockData> blocks;
    bool readOk = false;  // false: the file was missing or could not be read at all
};

}  // namespace game
