#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/StringList.h"
#include "server/ListUpload.h"
#include "server/NameIndex.h"
#include "server/SharedStore.h"
#include "server/StoredBytesCache.h"

namespace server {

// The server's data folder: one building file per shared building and the
// shared name list, stored under their upload file names. Every store replaces
// the file as a whole; name list uploads are merged into the stored list so
// that no upload can drop a name someone else shared.
class BuildingStore : public server::SharedStore {
public:
    using Result = server::StoreResult;

    // maxUpload bounds a building file (with its references resolved), maxListUpload a name
    // list upload; the list served holds the newest maxListed names (all stay stored). The
    // building files last served stay in memory up to maxCachedBytes together, and are served
    // from there while the file in the folder is the one they were read from (its identity,
    // size and time; a file changed less than a second before it was read is not kept).
    BuildingStore(std::string folder, std::size_t maxUpload, std::size_t maxListUpload,
                  std::size_t maxListed = kDefaultMaxListed,
                  std::size_t maxCachedBytes = kDefaultMaxCachedBytes);
    static constexpr std::size_t kDefaultMaxListed = ListUpload::kDefaultMaxListed;

    // Creates the folder, removes temporary files a crash left, and starts an
    // empty name list when there is none. A stored list that does not read is
    // moved aside and rebuilt from the building files in the folder. Returns
    // what it did, for the log; throws StorageError when the folder cannot be
    // used.
    std::vector<std::string> Prepare() override;

    // Checks the name, the size and the content, then stores (or merges).
    Result Store(std::string_view fileName, std::string_view content) override;

    // The bytes to serve for an accepted file name (the name list as served: its newest
    // names); null when not stored. Readers of one version of the list share one copy.
    std::shared_ptr<const std::string> Load(std::string_view fileName);
    server::Fetched Fetch(std::string_view fileName) override;

    const std::string& Folder() const { return folder_; }
    std::size_t MaxUpload() const override { return maxUpload_; }
    std::size_t MaxListUpload() const override { return maxListUpload_; }
    std::string Description() const override { return "data folder " + folder_; }

private:
    Result StoreBuilding(const std::string& fileName, const std::string& bytes);
    Result MergeNameList(const format::StringList& uploaded);
    std::string PathOf(std::string_view fileName) const;
    std::shared_ptr<const std::string> ServedList();
    // The names of the building files in the folder, oldest first.
    format::StringList NamesOfStoredBuildings() const;

    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp StampOf(const struct stat& info);
    static std::optional<FileStamp> StampOf(const std::string& path);

    enum class ReadOutcome { Read, Missing, Failed };
    // Reads a stored file whole; stamp, when given, gets the stamp of the file read.
    static ReadOutcome ReadStored(const std::string& path, std::string& bytes,
                                  FileStamp* stamp = nullptr);

    std::string folder_;
    std::size_t maxUpload_;
    std::size_t maxListUpload_;
    std::size_t maxListed_;
    std::mutex listMutex_;  // one merge at a time; guards what follows
    // The stored list as last read or written here, and what the file looked
    // like then: a file changed by anyone else is read again.
    NameIndex names_;
    bool namesLoaded_ = false;
    FileStamp namesStamp_;
    std::mutex servedMutex_;  // guards what follows
    std::shared_ptr<const std::string> served_;
    FileStamp servedStamp_;
    // Building files as last read, each with the stamp of the file it was read from.
    StoredBytesCache<FileStamp> buildings_;
};

}  // namespace server
