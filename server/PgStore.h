#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/StringList.h"
#include "server/ListUpload.h"
#include "server/PgPool.h"
#include "server/SharedStore.h"
#include "server/StoredBytesCache.h"

namespace server {

// The shared buildings and name list in PostgreSQL, so that any number of servers on one
// database serve the same files. Uploads are checked as by every store before any statement
// runs; a building replaces its row in one statement and a name list's new names (at most
// ListUpload::kMaxNewNames, else none) go in within one transaction, in upload order after every
// name stored before: a server killed at any moment leaves no partial row, and two servers merging
// at once lose nothing. The served list is the one the folder store would serve for the same names
// in the same order, kept in memory until the table changes. While the database cannot be reached
// every request answers 503.
class PgStore : public SharedStore {
public:
    using Log = std::function<void(const std::string&)>;

    // conninfo is a libpq connection string or URI without a password (PgConnection::Describe
    // tells); log takes the lines about the database coming and going. The list served holds
    // the newest maxListed names (all stay stored). The buildings last served stay in memory up
    // to maxCachedBytes together; each download still asks the database whether the row changed
    // (a statement that sends the bytes only when it did), so writes of other servers are seen.
    PgStore(std::string conninfo, std::size_t maxUpload, std::size_t maxListUpload, Log log,
            std::size_t maxListed = ListUpload::kDefaultMaxListed,
            std::size_t maxCachedBytes = kDefaultMaxCachedBytes);

    // Creates or updates the schema when the database can be reached; when it cannot, says so
    // and leaves it to the first request that reaches it.
    std::vector<std::string> Prepare() override;
    StoreResult Store(std::string_view fileName, std::string_view content) override;
    // Stores a file of a folder store being copied in: as Store, except that every new name of a
    // name list goes in, in the list's order, however many there are. Names stored before keep
    // their place, so copying the same folder again adds nothing.
    StoreResult Import(std::string_view fileName, std::string_view content);
    Fetched Fetch(std::string_view fileName) override;

    std::size_t MaxUpload() const override { return maxUpload_; }
    std::size_t MaxListUpload() const override { return maxListUpload_; }
    std::string Description() const override { return "PostgreSQL store " + where_; }

    // The schema version this build creates and reads.
    static constexpr int kSchemaVersion = 1;

private:
    // Runs work on a pooled connection, once more on a fresh one when the first was found lost
    // (the database restarted since it was last used). work returns false with the reason when
    // its statement failed.
    StoreResult WithConnection(const std::function<StoreResult(PgConnection&)>& work);
    // Store and Import: a name list's new names are held to ListUpload::kMaxNewNames or not.
    StoreResult Keep(std::string_view fileName, std::string_view content, bool limitNewNames);
    StoreResult StoreBuilding(const std::string& fileName, const std::string& name,
                              const std::string& bytes);
    StoreResult MergeNameList(const format::StringList& uploaded, bool limitNewNames);
    Fetched FetchList();
    bool Migrate(PgConnection& conn, std::string& error);
    // 503 for a database that went away or gave up in time, 500 for anything else.
    static StoreResult Failed(const PgResult& result, const char* doing);

    const std::string where_;
    const std::size_t maxUpload_;
    const std::size_t maxListUpload_;
    const std::size_t maxListed_;
    Log log_;
    PgPool pool_;
    std::atomic<bool> migrated_{false};
    std::mutex rebuildMutex_;  // held while the served list is built again
    std::mutex cacheMutex_;    // guards what follows
    // The served list and the change count of the list it was built at.
    std::shared_ptr<const std::string> cachedList_;
    long long cachedChanges_ = -1;
    // Buildings as last read, each with the version of its row (PgStore.cpp: kRowVersion).
    StoredBytesCache<std::string> buildings_;
};

}  // namespace server
