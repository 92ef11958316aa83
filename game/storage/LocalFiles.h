#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Whole local files of the data folder, read and replaced.
struct LocalFiles {
    // The local copy of the shared name list in the folder.
    static std::string NameListPath(const std::string& folder);
    // The whole file, or empty with the reason (missing, not a plain file, unreadable).
    static std::optional<std::string> Read(const std::string& path, std::string& reason);
    // Replaces the file as a whole; a failure is a format::StorageError, like the format's own.
    static void Replace(const std::filesystem::path& file, std::string_view bytes);
};

}  // namespace game
