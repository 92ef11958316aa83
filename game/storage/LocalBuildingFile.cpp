#include "game/storage/LocalBuildingFile.h"

namespace game {

std::optional<LocalBuildingFile> LocalBuildingFile::In(std::string_view folder,
                                                       std::string_view name, std::string* reason) {
    const bool refused = name == "." || name == ".." ||
                         name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
    if (refused) {
        if (reason)
            *reason = "the building name \"" + std::string(name) +
                      "\" would name a file outside the data folder";
        return std::nullopt;
    }
    return LocalBuildingFile(std::string(folder) + "/" + std::string(name) + ".bin");
}

}  // namespace game
