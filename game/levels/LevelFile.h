#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "game/levels/LevelData.h"

namespace game {

// Reads a level file (content/levels/levelNN.json):
//   {"name": "Tower",
//    "layout": {"angle": 0, "distance": 14, "height": 4},   // the camera's start, see LevelLayout
//    "blocks": [{"kind": "cube", "material": "wood", "position": [0, 0.5, 0],
//                "rotation": [0, 90, 0], "size": [1, 1, 4]}, ...]}
// A block's kind is one of cube, brick, beam, plank, pillar, wedge (its default size); its
// position (required) is its centre in the building's space, y up from the plinth's top;
// rotation (Euler degrees), size and material (wood, brick, stone, or any the tuning file
// names) are optional. A file that is missing or not JSON gives an empty level; a bad field
// is logged with the file and the field and left at its default, and a bad block is logged
// and left out, so that a level always loads.
class LevelFile {
public:
    static LevelData Read(const std::filesystem::path& file);
    static LevelData Parse(std::string_view text, const std::string& file);
    // content/levels/levelNN.json for level n (1-based).
    static std::filesystem::path PathOf(int level);
};

}  // namespace game
