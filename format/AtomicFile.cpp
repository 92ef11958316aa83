#include "format/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace format {

std::string AtomicFile::Write(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // mkstemp gives every writer its own name, so two writers of one file
    // (threads or processes) never share a temporary file.
    const std::string pattern = (folder / (std::string(kTempPrefix) + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    int fd = ::mkstemp(name.data());
    if (fd < 0)
        return "cannot write " + file.string() +
               ": creating a temporary file: " + std::strerror(errno);
    const std::string temp(name.data());

    auto abandon = [&](const char* step) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return "cannot write " + file.string() + ": " + step + ": " + std::strerror(error);
    };

    if (::fchmod(fd, 0644) != 0) return abandon("setting permissions");
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("writing");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return abandon("flushing");
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("closing");
    if (::rename(temp.c_str(), file.c_str()) != 0) return abandon("renaming");

    // Make the rename itself survive a power cut; the new file is in place
    // either way, so a failure here is not reported.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (void (*committed)() = committed_.load()) committed();
    return {};
}

namespace {

// rename that fails with EEXIST instead of replacing the target.
int RenameNoReplace(const char* from, const char* to) {
#ifndef __EMSCRIPTEN__  // the browser's file system has no renameat2
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    // File systems without the flag: a hard link fails on an existing name too.
    if (::link(from, to) != 0) return -1;
    return ::unlink(from);
}

}  // namespace

std::string AtomicFile::MoveAside(const std::filesystem::path& file, std::string_view label,
                                  std::filesystem::path& movedTo) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    const std::string stem =
        file.string() + "." + std::string(label) + "-" + std::to_string(seconds);
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
        if (RenameNoReplace(file.c_str(), candidate.c_str()) == 0) {
            movedTo = std::move(candidate);
            return {};
        }
        if (errno != EEXIST)
            return "cannot move " + file.string() + " aside: " + std::strerror(errno);
    }
    return "cannot move " + file.string() + " aside: every name for it is taken";
}

}  // namespace format
