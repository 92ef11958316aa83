#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace game {

// A building's file in the data folder: folder + "/" + name + ".bin". Names come from the
// player and from a shared server, so a name holding "/", "\\" or a NUL, or being "." or "..",
// names no file: it would reach outside the folder.
class LocalBuildingFile {
public:
    static std::optional<LocalBuildingFile> In(std::string_view folder, std::string_view name,
                                               std::string* reason = nullptr);

    const std::string& path() const { return path_; }

private:
    explicit LocalBuildingFile(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

}  // namespace game
