#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Local files read through a file:/// address. Only files inside one folder (the app's data
// folder) may be read, so that a name taken from outside cannot reach the rest of the disk.
class FileAddress {
public:
    static bool IsFileAddress(std::string_view url);
    // The decoded path of a file:/// (or file://localhost/) address; none when the address is
    // malformed (another host, a bad %-escape, an escaped NUL).
    static std::optional<std::filesystem::path> PathOf(std::string_view url);
    // Empty when `url` names a file inside `folder`, else why it may not be read.
    static std::string CheckInside(std::string_view url, const std::filesystem::path& folder);
};

}  // namespace engine
