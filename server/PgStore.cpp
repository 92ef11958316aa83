#include "server/PgStore.h"

#include <cstdint>
#include <variant>

#include "format/NrbfWriter.h"
#include "format/StorageError.h"
#include "server/NameIndex.h"
#include "server/NameText.h"
#include "server/StoredFileName.h"
#include "server/UploadCheck.h"

namespace server {

using format::StringList;
using server::StoredFileName;

namespace {

constexpr std::size_t kPoolSize = 12;  // the server's serving threads and upload workers
// Long enough for the largest name list to go in on a slow machine.
constexpr int kStatementTimeoutMs = 20000;
constexpr const char* kUnreachable = "the store cannot be reached now; try again later";
// Taken while the schema is created or changed, so that servers starting together do it once.
constexpr const char* kSchemaLock = "42230001";

// Each version's statements, applied in order in one transaction on top of the one before.
const std::vector<std::vector<const char*>> kMigrations = {
    {
        "CREATE TABLE names (ord bigserial PRIMARY KEY, name text NOT NULL UNIQUE)",
        "CREATE TABLE buildings (name text PRIMARY KEY, bytes bytea NOT NULL, "
        "size integer NOT NULL, stored timestamptz NOT NULL)",
        // One row: how many names the list holds and how often it changed. Merges lock it
        // first, so names get their order in the order merges commit, and a server knows
        // from it alone whether the list it holds is still the stored one.
        "CREATE TABLE list_state (one boolean PRIMARY KEY DEFAULT true CHECK (one), "
        "names bigint NOT NULL, changes bigint NOT NULL)",
        "INSERT INTO list_state (names, changes) VALUES (0, 0)",
    },
};

bool Unreachable(const PgResult& result) {
    const std::string state = result.SqlState();
    // No answer at all, connection faults, shutdowns, timeouts and cancels, lack of resources.
    return state.empty() || state.starts_with("08") || state.starts_with("57") ||
           state.starts_with("53") || state == "40001" || state == "40P01";
}

}  // namespace

PgStore::PgStore(std::string conninfo, std::size_t maxUpload, std::size_t maxListUpload, Log log,
                 std::size_t maxListed, std::size_t maxCachedBytes)
    : where_([&] {
          std::string error;
          return PgConnection::Describe(conninfo, error).value_or("(unreadable address)");
      }()),
      maxUpload_(maxUpload),
      maxListUpload_(maxListUpload),
      maxListed_(maxListed),
      log_(std::move(log)),
      pool_(std::move(conninfo), kPoolSize, kStatementTimeoutMs, log_),
      buildings_(maxCachedBytes) {
    pool_.SetReady([this](PgConnection& conn, std::string& error) {
        return migrated_ || Migrate(conn, error);
    });
}

std::vector<std::string> PgStore::Prepare() {
    std::string error;
    PgPool::Lease lease = pool_.Acquire(error);
    if (!lease)
        return {"cannot reach " + where_ + " yet (" + error + "); uploads and downloads " +
                "answer 503 until it can be reached"};
    return {"using " + where_ + ", schema version " + std::to_string(kSchemaVersion)};
}

bool PgStore::Migrate(PgConnection& conn, std::string& error) {
    auto run = [&](const char* sql, std::initializer_list<PgParam> params = {}) {
        PgResult r = conn.Run(sql, params);
        if (!r.Ok() && error.empty()) error = "the schema cannot be set up: " + r.Error();
        return r;
    };
    error.clear();
    if (!run("BEGIN").Ok()) return false;
    PgResult version(nullptr);
    const bool done =
        run("SELECT pg_advisory_xact_lock($1::bigint)", {{kSchemaLock}}).Ok() &&
        run("CREATE TABLE IF NOT EXISTS topple_schema (version integer NOT NULL)").Ok() &&
        (version = run("SELECT coalesce(max(version), 0) FROM topple_schema")).Ok();
    if (!done) {
        run("ROLLBACK");
        return false;
    }
    const long long from = version.Number(0, 0);
    if (from > kSchemaVersion) {
        run("ROLLBACK");
        error = "the database holds schema version " + std::to_string(from) +
                ", newer than this server's " + std::to_string(kSchemaVersion);
        return false;
    }
    for (std::size_t v = static_cast<std::size_t>(from); v < kMigrations.size(); ++v) {
        for (const char* statement : kMigrations[v]) {
            if (!run(statement).Ok()) {
                run("ROLLBACK");
                return false;
            }
        }
        const std::string next = std::to_string(v + 1);
        if (!run("INSERT INTO topple_schema (version) VALUES ($1::integer)", {{next}}).Ok()) {
            run("ROLLBACK");
            return false;
        }
    }
    if (!run("COMMIT").Ok()) return false;
    if (from < kSchemaVersion)
        log_("created the schema at version " + std::to_string(kSchemaVersion) + " in " + where_);
    migrated_ = true;
    return true;
}

StoreResult PgStore::Failed(const PgResult& result, const char* doing) {
    const std::string detail = std::string(doing) + " failed: " + result.Error();
    if (Unreachable(result)) return {503, kUnreachable, detail};
    return {500, "the store failed; try again later", detail};
}

StoreResult PgStore::WithConnection(const std::function<StoreResult(PgConnection&)>& work) {
    StoreResult result{503, ""};
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string error;
        PgPool::Lease lease = pool_.Acquire(error);
        if (!lease) return {503, kUnreachable, error};
        result = work(*lease);
        if (!lease->Broken()) return result;
    }
    return result;
}

StoreResult PgStore::Store(std::string_view fileName, std::string_view content) {
    return Keep(fileName, content, true);
}

StoreResult PgStore::Import(std::string_view fileName, std::string_view content) {
    return Keep(fileName, content, false);
}

StoreResult PgStore::Keep(std::string_view fileName, std::string_view content, bool limitNewNames) {
    auto checked = CheckUpload(fileName, content, maxUpload_, maxListUpload_);
    if (const StoreResult* refused = std::get_if<StoreResult>(&checked)) return *refused;
    const CheckedUpload& upload = std::get<CheckedUpload>(checked);
    if (upload.kind == StoredFileName::Kind::NameList)
        return MergeNameList(upload.list, limitNewNames);
    return StoreBuilding(upload.fileName, upload.buildingName, upload.bytes);
}

StoreResult PgStore::StoreBuilding(const std::string& fileName, const std::string& name,
                                   const std::string& bytes) {
    const std::string size = std::to_string(bytes.size());
    return WithConnection([&](PgConnection& conn) -> StoreResult {
        // The same bytes again leave the row as it was.
        PgResult r = conn.Run(
            "INSERT INTO buildings (name, bytes, size, stored) "
            "VALUES ($1, $2, $3::integer, now()) ON CONFLICT (name) DO UPDATE "
            "SET bytes = excluded.bytes, size = excluded.size, stored = excluded.stored "
            "WHERE buildings.bytes IS DISTINCT FROM excluded.bytes",
            {{name}, {bytes, kByteaOid, true}, {size}});
        // Stored or not, what was read of the row before is not served again.
        buildings_.Forget(name);
        if (!r.Ok()) return Failed(r, "storing the building");
        return {200, StoredBuildingMessage(fileName, bytes.size())};
    });
}

StoreResult PgStore::MergeNameList(const StringList& uploaded, bool limitNewNames) {
    // The upload's names that may name a building, in NFC, each once, in upload order: the same
    // choice the folder store makes, before any statement runs. Which are new only the
    // database tells, so all are asked for.
    const ListUpload::NewNames fresh = ListUpload::Of(
        uploaded, [](std::string_view) { return false; }, SIZE_MAX);
    const std::size_t refused = fresh.refused;
    std::vector<std::string_view> candidates(fresh.names.begin(), fresh.names.end());
    const std::string array = candidates.empty() ? "" : PgConnection::TextArray(candidates);

    return WithConnection([&](PgConnection& conn) -> StoreResult {
        if (candidates.empty()) {
            PgResult count = conn.Run("SELECT names FROM list_state");
            if (!count.Ok() || count.Rows() != 1) return Failed(count, "reading the name list");
            return {200,
                    MergedListMessage(static_cast<std::size_t>(count.Number(0, 0)), 0, refused)};
        }
        PgResult begin = conn.Run("BEGIN");
        if (!begin.Ok()) return Failed(begin, "merging the name list");
        auto fail = [&](const PgResult& r) {
            conn.Run("ROLLBACK");
            return Failed(r, "merging the name list");
        };
        PgResult state = conn.Run("SELECT names FROM list_state FOR UPDATE");
        if (!state.Ok() || state.Rows() != 1) return fail(state);
        PgResult insert = conn.Run(
            "INSERT INTO names (name) SELECT n FROM unnest($1::text[]) WITH ORDINALITY AS u(n, i) "
            "ORDER BY i ON CONFLICT (name) DO NOTHING",
            {{array, kTextArrayOid, true}});
        if (!insert.Ok()) return fail(insert);
        const long long added = insert.Changed();
        if (std::optional<StoreResult> tooMany = TooManyNewNames(static_cast<std::size_t>(added));
            tooMany && limitNewNames) {
            conn.Run("ROLLBACK");
            return *tooMany;
        }
        const long long names = state.Number(0, 0) + added;
        if (added > 0) {
            const std::string count = std::to_string(added);
            PgResult update =
                conn.Run("UPDATE list_state SET names = names + $1::bigint, changes = changes + 1",
                         {{count}});
            if (!update.Ok()) return fail(update);
        }
        PgResult commit = conn.Run("COMMIT");
        if (!commit.Ok()) return Failed(commit, "merging the name list");
        return {200, MergedListMessage(static_cast<std::size_t>(names),
                                       static_cast<std::size_t>(added), refused)};
    });
}

Fetched PgStore::Fetch(std::string_view rawFileName) {
    // Stored under the name's NFC form, so found by any form of it.
    const std::string fileName = NameText::Nfc(rawFileName);
    const std::optional<StoredFileName::Kind> kind = StoredFileName::Classify(fileName);
    if (!kind) return {404, {}, {}};
    if (*kind == StoredFileName::Kind::NameList) return FetchList();
    const std::string name(format::Exchange::BuildingNameOf(fileName));
    Fetched got{404, {}, {}};
    const std::optional<StoredBytesCache<std::string>::Kept> kept = buildings_.Find(name);
    const std::uint64_t generation = buildings_.Generation();
    const StoreResult result = WithConnection([&](PgConnection& conn) -> StoreResult {
        // The row's version, and its bytes only when they are not the ones kept here.
        PgResult r = conn.Run(
            "SELECT v, CASE WHEN v = $2 THEN NULL ELSE bytes END FROM "
            "(SELECT xmin::text || ' ' || stored::text AS v, bytes FROM buildings "
            "WHERE name = $1) AS found",
            {{name}, {kept ? std::string_view(kept->stamp) : std::string_view()}}, true);
        if (!r.Ok()) return Failed(r, "reading the building");
        if (r.Rows() == 0) return {404, {}};
        if (kept && r.IsNull(0, 1)) {
            got.bytes = kept->bytes;
        } else {
            got.bytes = std::make_shared<const std::string>(r.Value(0, 1));
            buildings_.Put(name, std::string(r.Value(0, 0)), got.bytes, generation);
        }
        return {200, {}};
    });
    got.status = result.status;
    got.note = result.detail;
    if (got.status != 200) got.bytes.reset();
    return got;
}

Fetched PgStore::FetchList() {
    std::shared_ptr<const std::string> served;
    const StoreResult result = WithConnection([&](PgConnection& conn) -> StoreResult {
        // The change count first: a merge that commits after it was read changes it again, so
        // a list built below is never kept past a change it missed.
        PgResult state = conn.Run("SELECT changes FROM list_state");
        if (!state.Ok() || state.Rows() != 1) return Failed(state, "reading the name list");
        const long long changes = state.Number(0, 0);
        {
            std::lock_guard lock(cacheMutex_);
            if (cachedList_ && cachedChanges_ == changes) {
                served = cachedList_;
                return {200, {}};
            }
        }
        // One rebuild at a time: the requests that missed with it take what it built.
        std::lock_guard rebuilding(rebuildMutex_);
        {
            std::lock_guard lock(cacheMutex_);
            if (cachedList_ && cachedChanges_ >= changes) {
                served = cachedList_;
                return {200, {}};
            }
        }
        // The newest maxListed names, oldest first, and how many the list holds, seen at one
        // moment: the served list is the one the folder store serves for the same names.
        PgResult rows = conn.Run(
            "SELECT name, (SELECT names FROM list_state) FROM "
            "(SELECT name, ord FROM names ORDER BY ord DESC LIMIT $1::bigint) AS newest "
            "ORDER BY ord",
            {{std::to_string(maxListed_)}});
        if (!rows.Ok()) return Failed(rows, "reading the name list");
        std::vector<std::string> newest;
        newest.reserve(static_cast<std::size_t>(rows.Rows()));
        for (int i = 0; i < rows.Rows(); ++i) newest.emplace_back(rows.Value(i, 0));
        const auto stored = static_cast<std::size_t>(rows.Rows() > 0 ? rows.Number(0, 1) : 0);
        served = std::make_shared<const std::string>(
            format::NrbfWriter::Write(ListUpload::Served(std::move(newest), stored, maxListed_)));
        std::lock_guard lock(cacheMutex_);
        if (changes >= cachedChanges_) {
            cachedList_ = served;
            cachedChanges_ = changes;
        }
        return {200, {}};
    });
    if (result.status != 200) return {result.status, {}, result.detail};
    return {200, std::move(served), {}};
}

}  // namespace server
