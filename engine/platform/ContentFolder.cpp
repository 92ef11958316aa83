#include "engine/platform/ContentFolder.h"

#include <cstdlib>

namespace engine {

std::filesystem::path ContentFolder::Path() {
    if (const char* env = std::getenv("TOPPLE_CONTENT_DIR"); env && *env) return env;
    return TOPPLE_BUILT_CONTENT_DIR;
}

}  // namespace engine
