#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Replaces a whole file so that a reader (or a crash) sees either the old or the new contents:
// the bytes go to a temporary file beside it, are flushed to disk, then renamed over it.
class AtomicFile {
public:
    // Empty on success, else what went wrong; the old file is then left as it was.
    static std::string Write(const std::filesystem::path& file, std::string_view bytes);
};

}  // namespace engine
