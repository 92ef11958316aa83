#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/storage/StringList.h"
#include "server/NameIndex.h"

namespace topple {

// The server's data folder: one building file per shared building and the
// shared name list, stored under their upload file names. Every store replaces
// the file as a whole; name list uploads are merged into the stored list so
// that no upload can drop a name someone else shared.
class BuildingStore {
public:
    struct Result {
        int status;           // HTTP status: 200 stored, 4xx refused, 500 server fault
        std::string message;  // short text for the answer and the log
    };

    // maxUpload bounds a building file (with its references resolved), maxListUpload a name
    // list upload; the list served holds the newest maxListed names (all stay stored).
    BuildingStore(std::string folder, std::size_t maxUpload, std::size_t maxListUpload,
                  std::size_t maxListed = kDefaultMaxListed);
    static constexpr std::size_t kDefaultMaxListed = 50000;

    // Creates the folder, removes temporary files a crash left, and starts an
    // empty name list when there is none. A stored list that does not read is
    // moved aside and rebuilt from the building files in the folder. Returns
    // what it did, for the log; throws StorageError when the folder cannot be
    // used.
    std::vector<std::string> Prepare();

    // Checks the name, the size and the content, then stores (or merges).
    Result Store(std::string_view fileName, std::string_view content);

    // The bytes to serve for an accepted file name (the name list as served: its newest
    // names); null when not stored. Readers of one version of the list share one copy.
    std::shared_ptr<const std::string> Load(std::string_view fileName);

    const std::string& Folder() const { return folder_; }
    std::size_t MaxUpload() const { return maxUpload_; }
    std::size_t MaxListUpload() const { return maxListUpload_; }

private:
    Result StoreBuilding(const std::string& fileName, std::string_view content);
    Result MergeNameList(std::string_view content);
    std::string PathOf(std::string_view fileName) const;
    std::shared_ptr<const std::string> ServedList();
    // The names of the building files in the folder, oldest first.
    StringList NamesOfStoredBuildings() const;

    enum class ReadOutcome { Read, Missing, Failed };
    static ReadOutcome ReadStored(const std::string& path, std::string& bytes);

    std::string folder_;
    std::size_t maxUpload_;
    std::size_t maxListUpload_;
    std::size_t maxListed_;
    std::mutex listMutex_;  // one merge at a time; guards what follows
    // The stored list as last read or written here, and what the file looked
    // like then: a file changed by anyone else is read again.
    NameIndex names_;
    bool namesLoaded_ = false;
    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static std::optional<FileStamp> StampOf(const std::string& path);
    FileStamp namesStamp_;
    std::mutex servedMutex_;  // guards what follows
    std::shared_ptr<const std::string> served_;
    FileStamp servedStamp_;
};

}  // namespace topple
