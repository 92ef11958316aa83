#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

namespace format {

// Replaces a file as a whole: the bytes go to a temporary file in the same
// folder, are flushed to disk, and the temporary file is renamed over the
// target. A reader sees the old file or the new one, never a torn one, and a
// crash leaves at most a temporary file behind. Standard library and POSIX
// only.
class AtomicFile {
public:
    // Temporary files start with this; nothing else in a folder written
    // through here should.
    static constexpr std::string_view kTempPrefix = ".tmp-";

    // Empty on success, else what went wrong; the target is then unchanged and
    // the temporary file removed.
    [[nodiscard]] static std::string Write(const std::filesystem::path& file,
                                           std::string_view bytes);

    // Renames a file that must not be used any more to a name of its own beside
    // it, "<file>.<label>-<seconds since 1970>" with "-2", "-3", ... added when
    // that is taken, so no earlier copy is ever replaced. Empty on success with
    // the new path in movedTo, else what went wrong.
    [[nodiscard]] static std::string MoveAside(const std::filesystem::path& file,
                                               std::string_view label,
                                               std::filesystem::path& movedTo);

    static bool IsTempName(std::string_view fileName) { return fileName.starts_with(kTempPrefix); }

    // Runs after every successful Write, once the file is in place; none unless set. A build
    // whose data folder lives in memory sets it to copy the folder to lasting storage. It must
    // not write through here itself.
    static void SetCommitted(void (*committed)()) { committed_.store(committed); }

private:
    static inline std::atomic<void (*)()> committed_{nullptr};
};

}  // namespace format
