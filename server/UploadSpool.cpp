/*
 * Keeps bodies in nameless temporary files and counts their bytes against one bound shared by all
 * files of a spool. UploadSpool makes the descriptors; a SpoolFile owns one, takes room from the
 * spool before each write and gives it back in Close. A SpoolFile keeps a pointer into the spool's
 * counter, so the spool must outlive its files and stay where it is.
 */
#include "server/UploadSpool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "format/AtomicFile.h"

namespace server {

namespace {

std::string DefaultFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

// Reads errno, so it must run before any other call that can change it.
std::string Failure(const std::string& step, const std::string& folder) {
    return step + " in " + folder + ": " + std::strerror(errno);
}

}  // namespace

UploadSpool::UploadSpool(std::string folder, std::size_t maxBytes)
    : folder_(folder.empty() ? DefaultFolder() : std::move(folder)), held_(maxBytes) {}

int UploadSpool::Open(std::string& error) const {
#ifdef O_TMPFILE
    // Read and write access, because Append and Read share the one descriptor.
    const int fd = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // Only a file system without unnamed files goes on to a name of the server's own.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        error = Failure("cannot make a spool file", folder_);
        return -1;
    }
#endif
    // The temporary files' prefix: one a crash leaves between the two calls is removed at the
    // next start of a folder store.
    const std::string pattern =
        folder_ + "/" + std::string(format::AtomicFile::kTempPrefix) + "spool-XXXXXX";
    // mkostemp writes the chosen name over the X's, so it needs a writable buffer that ends in a
    // null byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int named = ::mkostemp(name.data(), O_CLOEXEC);  // mode 0600
    if (named < 0) {
        error = Failure("cannot make a spool file", folder_);
        return -1;
    }
    if (::unlink(name.data()) != 0) {
        // The reason is put together before close, which may set errno anew.
        error = Failure("cannot unlink a spool file", folder_);
        ::close(named);
        return -1;
    }
    return named;
}

std::string UploadSpool::Check() const {
    std::string error;
    const int fd = Open(error);
    if (fd < 0) return "cannot spool uploads: " + error;
    ::close(fd);
    return {};
}

// The bytes held so far go back first; then the other is emptied, so that its destructor neither
// closes the descriptor nor gives the same bytes back twice.
SpoolFile& SpoolFile::operator=(SpoolFile&& other) noexcept {
    if (this == &other) return *this;
    Close();
    fd_ = other.fd_;
    size_ = other.size_;
    held_ = other.held_;
    other.fd_ = -1;
    other.size_ = 0;
    other.held_ = nullptr;
    return *this;
}

void SpoolFile::Close() {
    if (held_ != nullptr && size_ > 0) held_->Give(size_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    held_ = nullptr;
}

// Full returns before this file's count changes. After Failed, size_ also counts bytes that never
// reached the file: with 100 held, 50 appended and 30 of them written, size_ is 150, the error
// names byte 130, and a Read would stop there.
SpoolFile::Outcome SpoolFile::Append(UploadSpool& spool, std::string_view bytes,
                                     std::string& error) {
    if (!spool.Held().Take(bytes.size())) return Outcome::Full;
    // Counted from here, so that Close gives back what was taken even when the write fails.
    held_ = &spool.Held();
    size_ += bytes.size();
    if (fd_ < 0 && (fd_ = spool.Open(error)) < 0) return Outcome::Failed;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error =
                Failure("cannot write a spool file at byte " + std::to_string(size_ - bytes.size()),
                        spool.Folder());
            return Outcome::Failed;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return Outcome::Written;
}

// pread leaves the descriptor's offset alone, so a later Append still goes on at the end. With
// size_ 0 the loop is skipped, and a file never opened reads as an empty string.
std::optional<std::string> SpoolFile::Read(std::string& error) const {
    std::string bytes(size_, '\0');
    std::size_t at = 0;
    while (at < size_) {
        const ssize_t n = ::pread(fd_, bytes.data() + at, size_ - at, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string where =
                " at byte " + std::to_string(at) + " of " + std::to_string(size_);
            error = n == 0 ? "the spool file ends" + where
                           : "cannot read the spool file" + where + ": " + std::strerror(errno);
            return std::nullopt;
        }
        at += static_cast<std::size_t>(n);
    }
    return bytes;
}

}  // namespace server
