/*
 * Writes, syncs and closes a temporary file, and only then renames it. Each failure before the
 * rename leaves the target untouched, and once the temporary exists a failure also removes it.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::string AtomicFile::Write(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::path temp = file;
    // Staying in the same folder keeps the rename within one file system; the process id keeps two
    // processes off the same temporary.
    temp += ".tmp-" + std::to_string(getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + temp.string() + ": " + std::strerror(errno);
    size_t written = 0;
    // write() may take fewer bytes than asked, so each turn continues where the last stopped.
    while (written < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::string why = std::strerror(errno);
            close(fd);
            unlink(temp.c_str());
            return "cannot write " + temp.string() + ": " + why;
        }
        written += static_cast<size_t>(n);
    }
    int synced = fsync(fd);
    // Saved because close() may overwrite errno.
    int syncErrno = errno;
    int closed = close(fd);
    if (synced != 0 || closed != 0) {
        std::string why = std::strerror(synced != 0 ? syncErrno : errno);
        unlink(temp.c_str());
        return "cannot flush " + temp.string() + ": " + why;
    }
    if (rename(temp.c_str(), file.c_str()) != 0) {
        std::string why = std::strerror(errno);
        unlink(temp.c_str());
        return "cannot replace " + file.string() + ": " + why;
    }
    return {};
}

}  // namespace engine
