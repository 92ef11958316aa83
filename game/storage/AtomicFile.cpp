/*
 * Writes through a temporary file and renames it over the target, so the order write, fsync,
 * close, rename must stay. Once the temporary file exists, each failing step before the rename
 * completes goes through the abandon lambda, which cleans up and throws.
 */
#include "game/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "game/storage/StorageError.h"

namespace topple {

namespace {

std::string FolderOf(const std::string& path) {
    // A bare name gives ".", "/a" gives "/" and "/x/a" gives "/x".
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

[[noreturn]] void Fail(const std::string& path, const char* step, int error) {
    throw StorageError("cannot write " + path + ": " + step + ": " + std::strerror(error));
}

}  // namespace

void AtomicFile::Write(const std::string& path, std::string_view bytes) {
    const std::string folder = FolderOf(path);
    std::string pattern = folder + "/" + std::string(kTempPrefix) + "XXXXXX";
    // mkstemp fills in the X's in place, so it needs a writable, terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    int fd = ::mkstemp(name.data());
    if (fd < 0) Fail(path, "creating a temporary file", errno);
    const std::string temp(name.data());

    auto abandon = [&](const char* step) {
        // Saved first, because close and unlink may overwrite errno.
        int error = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        Fail(path, step, error);
    };

    // mkstemp creates the file accessible to its owner only.
    if (::fchmod(fd, 0644) != 0) abandon("setting permissions");
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // One call may take only part of the bytes; the loop sends the rest.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon("writing");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) abandon("flushing");
    int closed = ::close(fd);
    // Keeps abandon from closing the descriptor a second time.
    fd = -1;
    if (closed != 0) abandon("closing");
    if (::rename(temp.c_str(), path.c_str()) != 0) abandon("renaming");

    // Make the rename itself survive a power cut; the new file is in place
    // either way, so a failure here is not reported.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace topple
