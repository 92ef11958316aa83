#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// What a store made of one upload: the HTTP status (200 stored, 4xx refused, 500 server fault,
// 503 the store cannot be reached now) and a short text for the answer and the log; detail,
// for the log only, says what went wrong inside (it may name the store's host: never sent).
struct StoreResult {
    int status;
    std::string message;
    std::string detail = {};
};

// A stored file as asked for by name: 200 with its bytes (which many answers may share), 404
// when nothing is stored under the name, 503 when the store cannot be reached now; note says
// why for the log. The bytes are those of the version stored when Fetch was called, or newer:
// never older than a write the store acknowledged before.
struct Fetched {
    int status;
    std::shared_ptr<const std::string> bytes;
    std::string note;
};

// Where the server keeps the shared buildings and the name list. Every store takes the same
// file names with the same checks (UploadCheck) and never answers 200 for an upload it did not
// keep; a name list upload is merged into the stored list, so no upload removes a name.
class SharedStore {
public:
    virtual ~SharedStore() = default;

    // What the stored files a store keeps in memory for downloads hold together, unless told.
    static constexpr std::size_t kDefaultMaxCachedBytes = 64u << 20;

    // Readies the store at start; returns what it did, for the log. Throws StorageError when
    // the store cannot be used at all.
    virtual std::vector<std::string> Prepare() = 0;
    virtual StoreResult Store(std::string_view fileName, std::string_view content) = 0;
    virtual Fetched Fetch(std::string_view fileName) = 0;

    virtual std::size_t MaxUpload() const = 0;
    virtual std::size_t MaxListUpload() const = 0;
    // Where the files are kept, for the start line; never holds a password.
    virtual std::string Description() const = 0;
};

}  // namespace server
