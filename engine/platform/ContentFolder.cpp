/*
 * A variable that is set but empty counts as unset, so the folder compiled into the engine is used
 * then.
 */
#include "engine/platform/ContentFolder.h"

#include <cstdlib>
#include <string>

#include "engine/core/AppServices.h"

namespace engine {

std::filesystem::path ContentFolder::Path(std::string_view appName) {
    const std::string variable = AppServices::EnvironmentName(appName, "CONTENT_DIR");
    if (const char* env = std::getenv(variable.c_str()); env && *env) return env;
    return TOPPLE_BUILT_CONTENT_DIR;
}

}  // namespace engine
