#pragma once
#include <filesystem>

namespace engine {

// Where the game's content lives: $TOPPLE_CONTENT_DIR when set, else the repository's content/
// folder as it was when the engine was built.
class ContentFolder {
public:
    static std::filesystem::path Path();
};

}  // namespace engine
