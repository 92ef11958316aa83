#pragma once

#include <string>
#include <string_view>

namespace topple {

// Replaces a file as a whole: the bytes go to a temporary file in the same
// folder, are flushed to disk, and the temporary file is renamed over the
// target. A reader sees the old file or the new one, never a torn one, and a
// crash leaves at most a temporary file behind.
class AtomicFile {
public:
    // Temporary files start with this; nothing else should.
    static constexpr std::string_view kTempPrefix = ".topple-tmp-";

    // Throws StorageError with the reason when any step fails; the target is
    // then unchanged and the temporary file removed.
    static void Write(const std::string& path, std::string_view bytes);

    static bool IsTempName(std::string_view fileName) { return fileName.starts_with(kTempPrefix); }
};

}  // namespace topple
