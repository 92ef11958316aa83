#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "server/PendingBytes.h"

namespace server {

// Where upload bodies past their buffer in memory go: files of the server's own in one folder,
// made without a name (O_TMPFILE, or mkstemp and at once unlink where the file system has no
// such files), readable by the server's user alone. Nothing of them is ever seen in the folder,
// no name comes from a client, and a body's file goes with its last descriptor, however the
// request or the process ends. What the files hold together is bounded.
class UploadSpool {
public:
    // An empty folder stands for $TMPDIR, or /tmp without it.
    UploadSpool(std::string folder, std::size_t maxBytes);

    const std::string& Folder() const { return folder_; }
    // A new, empty file open for reading and writing; -1 with the reason.
    int Open(std::string& error) const;
    // Empty when a file can be made there now, else why not (checked at start).
    std::string Check() const;
    // What the files of unfinished uploads hold now.
    PendingBytes& Held() { return held_; }

private:
    std::string folder_;
    PendingBytes held_;
};

// One body's file in a spool: bytes go at its end, each counted against the spool's bound until
// the file goes (with the body that holds it).
class SpoolFile {
public:
    enum class Outcome { Written, Full, Failed };

    SpoolFile() = default;
    SpoolFile(SpoolFile&& other) noexcept { *this = std::move(other); }
    SpoolFile& operator=(SpoolFile&& other) noexcept;
    ~SpoolFile() { Close(); }

    bool IsOpen() const { return fd_ >= 0; }
    std::size_t Size() const { return size_; }
    // Opens the file at the first write. Full: the spool holds all it may; Failed: the file
    // could not be made or written, with the reason in error.
    Outcome Append(UploadSpool& spool, std::string_view bytes, std::string& error);
    // The whole file: Size() bytes, no more; empty with the reason and where it stopped.
    std::optional<std::string> Read(std::string& error) const;

private:
    void Close();

    int fd_ = -1;
    std::size_t size_ = 0;
    PendingBytes* held_ = nullptr;  // what size_ is counted in
};

}  // namespace server
