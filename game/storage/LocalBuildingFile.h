#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace game {

// A building's file in the data folder: folder + "/" + name + ".bin". Names come from the
// player and from a shared server, so a name holding "/", "\\" or a NUL, or being "." or "..",
// names no file: it would reach outside the folder. Nor does a name whose file is one the game
// keeps there itself: "buildingNameList" (the local copy of the shared list, in any case of
// letters, as some file systems ignore case) or one starting with a temporary file's prefix.
class LocalBuildingFile {
public:
    static std::optional<LocalBuildingFile> In(std::string_view folder, std::string_view name,
                                               std::string* reason = nullptr);

    // True for a name whose file would be one of the game's own (the list copy, a temporary).
    static bool NamesGameFile(std::string_view name);

    const std::string& path() const { return path_; }

private:
    explicit LocalBuildingFile(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

}  // namespace game
