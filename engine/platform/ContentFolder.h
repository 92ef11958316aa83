#pragma once
#include <filesystem>
#include <string_view>

namespace engine {

// Where the content of the app `appName` lives: $NAME_CONTENT_DIR when set (see
// AppServices::EnvironmentName; "topple" reads TOPPLE_CONTENT_DIR), else the repository's content/
// folder as it was when the engine was built.
class ContentFolder {
public:
    static std::filesystem::path Path(std::string_view appName);
};

}  // namespace engine
