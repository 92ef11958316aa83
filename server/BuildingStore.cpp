#include "server/BuildingStore.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "format/AtomicFile.h"
#include "format/Exchange.h"
#include "format/NrbfReader.h"
#include "format/NrbfWriter.h"
#include "format/StorageError.h"
#include "server/ListUpload.h"
#include "server/NameText.h"
#include "server/StoredFileName.h"
#include "server/UploadCheck.h"

namespace server {

namespace {

// How long a building file must have been left alone before its bytes are kept in memory.
constexpr long long kSettledNs = 1'000'000'000;

std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

BuildingStore::BuildingStore(std::string folder, std::size_t maxUpload, std::size_t maxListUpload,
                             std::size_t maxListed, std::size_t maxCachedBytes)
    : folder_(std::move(folder)),
      maxUpload_(maxUpload),
      maxListUpload_(maxListUpload),
      maxListed_(maxListed),
      buildings_(maxCachedBytes) {}

std::string BuildingStore::PathOf(std::string_view fileName) const {
    return folder_ + "/" + std::string(fileName);
}

std::vector<std::string> BuildingStore::Prepare() {
    std::vector<std::string> done;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (!std::filesystem::is_directory(folder_, ec))
        throw format::StorageError("cannot use the data folder " + folder_);

    std::size_t removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        if (format::AtomicFile::IsTempName(entry.path().filename().string()) &&
            std::filesystem::remove(entry.path(), ec))
            ++removed;
    }
    if (removed > 0)
        done.push_back("removed " +
                       Count(removed, "unfinished temporary file", "unfinished temporary files"));

    const std::string list = PathOf(format::Exchange::kNameListFile);
    std::string bytes, damage;
    switch (ReadStored(list, bytes)) {
        case ReadOutcome::Missing:
            if (std::string error = format::AtomicFile::Write(
                    list, format::NrbfWriter::Write(format::StringList{}));
                !error.empty())
                throw format::StorageError(error);
            done.push_back("started an empty name list");
            return done;
        case ReadOutcome::Failed:
            damage = "it cannot be read";
            break;
        case ReadOutcome::Read:
            try {
                // Kept for merges and for the served list, so neither reads it again.
                names_.Reset(format::NrbfReader::ReadStringList(bytes));
                if (const std::optional<FileStamp> stamp = StampOf(list)) {
                    namesStamp_ = *stamp;
                    namesLoaded_ = true;
                }
                return done;
            } catch (const format::StorageError& e) {
                damage = e.what();
            }
            break;
    }

    // Uploads would be refused and downloads get garbage: keep the damaged
    // file for a look, and share the names of the buildings that are here.
    std::filesystem::path aside;
    if (std::string error = format::AtomicFile::MoveAside(list, "damaged", aside); !error.empty())
        throw format::StorageError("the stored name list is damaged (" + damage +
                                   ") and cannot be moved aside: " + error);
    const format::StringList rebuilt = NamesOfStoredBuildings();
    if (std::string error = format::AtomicFile::Write(list, format::NrbfWriter::Write(rebuilt));
        !error.empty())
        throw format::StorageError(error);
    done.push_back("the stored name list was damaged (" + damage + "); moved it to " +
                   aside.filename().string() + " and rebuilt it with " +
                   Count(rebuilt.Items().size(), "name", "names") + " of the stored buildings");
    return done;
}

format::StringList BuildingStore::NamesOfStoredBuildings() const {
    struct Found {
        std::filesystem::file_time_type time;
        std::string name;
    };
    std::vector<Found> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string fileName = entry.path().filename().string();
        if (StoredFileName::Classify(fileName) != StoredFileName::Kind::Building) continue;
        std::string bytes;
        if (ReadStored(entry.path().string(), bytes) != ReadOutcome::Read) continue;
        try {
            format::NrbfReader::ReadStringArray(bytes);
        } catch (const format::StorageError&) {
            continue;  // a damaged building is not offered to anyone
        }
        std::error_code timeError;
        found.push_back({entry.last_write_time(timeError),
                         std::string(format::Exchange::BuildingNameOf(fileName))});
    }
    // The order they were shared in, as near as the folder tells.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.time != b.time ? a.time < b.time : a.name < b.name;
    });
    format::StringList names;
    for (Found& f : found) names.Add(std::move(f.name));
    return names;
}

BuildingStore::Result BuildingStore::Store(std::string_view fileName, std::string_view content) {
    auto checked = server::CheckUpload(fileName, content, maxUpload_, maxListUpload_);
    if (const Result* refused = std::get_if<Result>(&checked)) return *refused;
    const server::CheckedUpload& upload = std::get<server::CheckedUpload>(checked);
    if (upload.kind == StoredFileName::Kind::NameList) return MergeNameList(upload.list);
    return StoreBuilding(upload.fileName, upload.bytes);
}

BuildingStore::Result BuildingStore::StoreBuilding(const std::string& fileName,
                                                   const std::string& bytes) {
    const std::string error = format::AtomicFile::Write(PathOf(fileName), bytes);
    // Whether or not the file was replaced, what was read of it before is not served again.
    buildings_.Forget(fileName);
    if (!error.empty()) return {500, "could not store the file: " + error};
    return {200, server::StoredBuildingMessage(fileName, bytes.size())};
}

BuildingStore::Result BuildingStore::MergeNameList(const format::StringList& uploaded) {
    // The upload was read and checked without the lock; only merging and replacing the stored
    // list hold it.
    std::lock_guard lock(listMutex_);
    const std::string path = PathOf(format::Exchange::kNameListFile);
    const std::optional<FileStamp> stamp = StampOf(path);
    if (!namesLoaded_ || !stamp || !(*stamp == namesStamp_)) {
        namesLoaded_ = false;
        format::StringList stored;
        std::string bytes;
        const ReadOutcome outcome = ReadStored(path, bytes);
        // Never replace names that cannot be read with the upload's.
        if (outcome == ReadOutcome::Failed)
            return {500, "the stored name list cannot be read; upload refused"};
        if (outcome == ReadOutcome::Read) {
            try {
                stored = format::NrbfReader::ReadStringList(bytes);
            } catch (const format::StorageError& e) {
                return {500, "the stored name list cannot be read (" + std::string(e.what()) +
                                 "); upload refused"};
            }
        }
        names_.Reset(std::move(stored));
        namesLoaded_ = true;
        if (stamp) namesStamp_ = *stamp;
    }

    // The stored names keep their order; new names follow in upload order.
    const server::ListUpload::NewNames fresh = server::ListUpload::Of(
        uploaded, [this](std::string_view name) { return names_.Contains(name); });
    if (std::optional<Result> refused = server::TooManyNewNames(fresh.names.size()))
        return *refused;
    names_.Append(fresh.names);
    const std::size_t added = fresh.names.size();
    const std::size_t skipped = fresh.refused;
    const std::size_t count = names_.List().Items().size();
    if (added == 0) return {200, server::MergedListMessage(count, added, skipped)};
    if (std::string error =
            format::AtomicFile::Write(path, format::NrbfWriter::Write(names_.List()));
        !error.empty()) {
        namesLoaded_ = false;  // the file still holds the old list: read it again next time
        return {500, "could not store the name list: " + error};
    }
    if (const std::optional<FileStamp> written = StampOf(path))
        namesStamp_ = *written;
    else
        namesLoaded_ = false;
    return {200, server::MergedListMessage(count, added, skipped)};
}

BuildingStore::FileStamp BuildingStore::StampOf(const struct stat& info) {
    return FileStamp{info.st_dev, info.st_ino, info.st_size,
                     info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec};
}

std::optional<BuildingStore::FileStamp> BuildingStore::StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return StampOf(info);
}

std::shared_ptr<const std::string> BuildingStore::Load(std::string_view rawFileName) {
    const std::string fileName = server::NameText::Nfc(rawFileName);
    const std::optional<StoredFileName::Kind> kind = StoredFileName::Classify(fileName);
    if (!kind) return nullptr;
    if (*kind == StoredFileName::Kind::NameList) return ServedList();
    const std::string path = PathOf(fileName);
    // The file in the folder now, without following a link (which is never served).
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return nullptr;
    if (auto kept = buildings_.Find(fileName, StampOf(info))) return kept;
    const std::uint64_t generation = buildings_.Generation();
    auto bytes = std::make_shared<std::string>();
    FileStamp read;
    if (ReadStored(path, *bytes, &read) != ReadOutcome::Read) return nullptr;
    // A file changed in place within one tick of the file system's clock keeps its stamp, so
    // only a file left alone for a while is kept: any later change gives it a later time.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec * 1'000'000'000LL + now.tv_nsec - read.modifiedNs >= kSettledNs)
        buildings_.Put(fileName, read, bytes, generation);
    return bytes;
}

server::Fetched BuildingStore::Fetch(std::string_view fileName) {
    std::shared_ptr<const std::string> bytes = Load(fileName);
    if (!bytes) return {404, nullptr, {}};
    return {200, std::move(bytes), {}};
}

std::shared_ptr<const std::string> BuildingStore::ServedList() {
    const std::string path = PathOf(format::Exchange::kNameListFile);
    std::lock_guard lock(servedMutex_);
    const std::optional<FileStamp> stamp = StampOf(path);
    if (!stamp) return nullptr;
    if (served_ && *stamp == servedStamp_) return served_;
    std::string bytes;
    if (ReadStored(path, bytes) != ReadOutcome::Read) return nullptr;
    auto cut = [&](const format::StringList& stored) {
        if (stored.Items().PresentEntries().size() > maxListed_ ||
            stored.Items().PresentEntries().size() != stored.Items().size())
            bytes = format::NrbfWriter::Write(server::ListUpload::Served(stored, maxListed_));
    };
    {
        // The list as the last merge left it, when the file is still that list.
        std::lock_guard names(listMutex_);
        if (namesLoaded_ && *stamp == namesStamp_) {
            cut(names_.List());
            served_ = std::make_shared<const std::string>(std::move(bytes));
            servedStamp_ = *stamp;
            return served_;
        }
    }
    try {
        cut(format::NrbfReader::ReadStringList(bytes));
    } catch (const format::StorageError&) {
        // Served as it is: whoever damaged it can look at it.
    }
    // Every reader of this version shares these bytes.
    served_ = std::make_shared<const std::string>(std::move(bytes));
    servedStamp_ = *stamp;
    return served_;
}

BuildingStore::ReadOutcome BuildingStore::ReadStored(const std::string& path, std::string& bytes,
                                                     FileStamp* stamp) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
    ReadOutcome outcome = ReadOutcome::Failed;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.assign(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // Files are only ever replaced whole, so a short read is an error.
        if (got == bytes.size()) outcome = ReadOutcome::Read;
        if (stamp) *stamp = StampOf(info);
    }
    ::close(fd);
    return outcome;
}

}  // namespace server
