/*
 * Serves typed settings from a map in memory and keeps them in an SQLite table. A change goes to
 * the map first and then to the table, and AnnounceStoredChange follows a successful store. When
 * the table cannot be written, changes queue in pending_ in their order, and later reads and
 * writes try to reopen the file at intervals, replaying the queue over what is then on disk.
 * Opening or retrying renames a damaged file and begins a new one. Destruction makes a last
 * attempt at the queue before closing.
 */
#include "engine/core/Settings.h"

#include "engine/core/StoredChange.h"

#include <sqlite3.h>

#include <algorithm>
#include <system_error>

#include "engine/core/Log.h"
#include "format/AtomicFile.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// These numbers are stored in the kind column, so changing one would make existing files read back
// wrongly.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

// How long opening waits for another program's lock, and how long a retry
// may hold up the game.
constexpr int kOpenWaitMs = 2000;
constexpr int kRetryWaitMs = 50;
// Spaces the attempts out, since each may block the caller for the retry wait above.
constexpr auto kRetryEvery = std::chrono::seconds(1);

// Owns one prepared statement. If preparing fails, stmt stays null, which callers test before use;
// finalizing null does nothing.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    void Bind(int i, std::string_view text) {
        // The length is passed because a string_view need not end in a zero, and SQLITE_TRANSIENT
        // makes SQLite copy the text, so the caller's buffer may go away before the step.
        sqlite3_bind_text(stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
};

// Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and
// 267 & 0xFF is 11, SQLITE_CORRUPT.
bool IsDamage(int code) {
    code &= 0xFF;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// The table as this code creates it: key (the primary key), kind and value.
bool TableHasOurShape(sqlite3* db) {
    // Each row describes one column, with its name in field 1 and its place in the primary key in
    // field 5. A missing table gives no rows, so n stays 0 and the final comparison fails.
    // Declared types are not compared.
    Statement info(db, "PRAGMA table_info(settings);");
    if (!info.stmt) return false;
    struct Column {
        const char* name;
        int primaryKey;
    };
    const Column expected[] = {{"key", 1}, {"kind", 0}, {"value", 0}};
    std::size_t n = 0;
    while (sqlite3_step(info.stmt) == SQLITE_ROW) {
        // A fourth column is refused here, before expected is read past its end.
        if (n == std::size(expected)) return false;
        auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 1));
        if (!name || std::string_view(name) != expected[n].name ||
            sqlite3_column_int(info.stmt, 5) != expected[n].primaryKey)
            return false;
        ++n;
    }
    return n == std::size(expected);
}

// Every row of the settings table; SQLITE_OK, or the code that stopped the reading.
int ReadValues(sqlite3* db,
               std::unordered_map<std::string, std::variant<int, float, std::string>>& values) {
    // Callers pass the same map again after a failed attempt, which may have left some rows in it.
    values.clear();
    Statement all(db, "SELECT key, kind, value FROM settings;");
    if (!all.stmt) return sqlite3_errcode(db);
    int rc;
    while ((rc = sqlite3_step(all.stmt)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(all.stmt, 0)),
                        sqlite3_column_bytes(all.stmt, 0));
        switch (sqlite3_column_int(all.stmt, 1)) {
            case kInt:
                values[key] = sqlite3_column_int(all.stmt, 2);
                break;
            case kFloat:
                values[key] = static_cast<float>(sqlite3_column_double(all.stmt, 2));
                break;
            case kString: {
                auto* t = reinterpret_cast<const char*>(sqlite3_column_text(all.stmt, 2));
                // A NULL value gives a null pointer and length 0, hence an empty string. Using the
                // byte count keeps zeros inside the text.
                values[key] = std::string(t ? t : "", sqlite3_column_bytes(all.stmt, 2));
                break;
            }
            default:
                break;  // a kind this build does not know: leave it alone
        }
    }
    // Only SQLITE_DONE means that every row was seen; after another code the map may be partly
    // filled.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A file name as an SQLite URI: the characters that would end the path are escaped.
std::string UriOf(const fs::path& file) {
    std::string out = "file:";
    std::error_code ec;
    for (char c : fs::absolute(file, ec).string()) {
        // A '?' is 0x3F, so its high half gives '3' and its low half 'F': "a?b" becomes "a%3Fb".
        // The percent sign is escaped too, or a name containing "%41" would be read as "A".
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[static_cast<unsigned char>(c) >> 4];
            out += hex[c & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// The same masking as in IsDamage: SQLITE_BUSY_SNAPSHOT is 517, whose low byte is 5, SQLITE_BUSY.
bool IsLock(int code) {
    code &= 0xFF;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}
}  // namespace

Settings::Settings(fs::path file) : file_(std::move(file)) {
    Open();
}

Settings::~Settings() {
    // Must come before Close, as the held-back changes exist only in memory.
    WriteHeldBack();
    Close();
}

// Order is kept, so a key added twice ends with its later value both in the cache and in the
// table.
void Settings::Batch::Add(std::string_view key, std::variant<int, float, std::string> value) {
    sets_.emplace_back(std::string(key), std::move(value));
}

void Settings::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Opens the file, prepares it and reads all its values. On success db_ stays open for writing; on
// failure db_ is null, openCode_ holds the reason, and values may be partly filled and should be
// ignored.
Settings::Opened Settings::TryOpen(int busyMilliseconds, Values& values, std::string& error) {
    std::error_code ec;
    // An error here is ignored because opening the file then fails and reports it.
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    auto fail = [&](int code, const char* message) {
        // The message is copied before Close, since the text from sqlite3_errmsg belongs to the
        // connection.
        error = message ? message : sqlite3_errstr(code);
        openCode_ = code;
        Close();
        // Only damage lets the callers move the file away; a lock or a missing permission must
        // leave it in place.
        return IsDamage(code) ? Opened::Damaged : Opened::Unavailable;
    };
    if (int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        rc != SQLITE_OK)
        return fail(rc, db_ ? sqlite3_errmsg(db_) : nullptr);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyMilliseconds);
    // SQLite reads the file lazily, so a file that is no database is usually noticed here and not
    // at opening. CREATE TABLE IF NOT EXISTS accepts an existing table of any shape, which is why
    // the columns are checked further down.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS settings("
        "  key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
    char* msg = nullptr;
    if (int rc = sqlite3_exec(db_, setup, nullptr, nullptr, &msg); rc != SQLITE_OK) {
        std::string text = msg ? msg : sqlite3_errmsg(db_);
        sqlite3_free(msg);
        return fail(rc, text.c_str());
    }
    {
        Statement check(db_, "PRAGMA quick_check;");
        // The first row is either "ok" or the first problem found, so one step is enough.
        if (int rc = check.stmt ? sqlite3_step(check.stmt) : sqlite3_errcode(db_); rc != SQLITE_ROW)
            return fail(rc, sqlite3_errmsg(db_));
        auto* result = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (!result || std::string_view(result) != "ok")
            return fail(SQLITE_CORRUPT, result ? result : "integrity check failed");
    }
    // A table of another shape would make every write fail.
    if (!TableHasOurShape(db_))
        return fail(SQLITE_CORRUPT, "the settings table does not have the expected columns");

    if (int rc = ReadValues(db_, values); rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    return Opened::Ok;
}

// Reads through a connection of its own and leaves db_ null, so the settings still count as
// unavailable and writing is tried again later.
bool Settings::ReadOnlyValues(bool locked, Values& values, std::string& error) {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return false;
    // A WAL file in a folder that cannot be written may lack its shared-memory file, which plain
    // read-only opening wants to create; immutable reading needs none, but ignores locks, so it
    // is never used on a file that another program holds.
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        if (locked && std::string_view(mode) == "?immutable=1") break;
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2((UriOf(file_) + mode).c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, kRetryWaitMs);
            rc = TableHasOurShape(db) ? ReadValues(db, values) : SQLITE_CORRUPT;
        }
        if (rc != SQLITE_OK) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        if (rc == SQLITE_OK) return true;
    }
    return false;
}

bool Settings::MoveAside(const std::string& why) {
    fs::path aside;
    if (std::string error = format::AtomicFile::MoveAside(file_, "damaged", aside);
        !error.empty()) {
        Log::Error("Settings file " + file_.string() + " is damaged (" + why + ") and " + error +
                   "; settings will not be kept");
        return false;
    }
    // SQLite finds these side files by the database's name. The log may hold commits not yet in
    // the main file, so it must follow the rename, and it must not stay beside the new database.
    // If the file moves to A, its log moves to A-wal.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file_;
        side += suffix;
        fs::path sideAside = aside;
        sideAside += suffix;
        std::error_code ignore;
        if (fs::exists(side, ignore)) fs::rename(side, sideAside, ignore);
    }
    Log::Error("Settings file " + file_.string() + " is damaged (" + why + "); moved it to " +
               aside.string() + " and started a fresh one");
    return true;
}

void Settings::Open() {
    std::string error;
    Values stored;
    Opened opened = TryOpen(kOpenWaitMs, stored, error);
    if (opened == Opened::Damaged) {
        // Returning before unavailable_ is set means that no retries are scheduled, and with db_
        // null Write changes only the cache.
        if (!MoveAside(error)) return;  // no file to use; the values live in memory
        opened = TryOpen(kOpenWaitMs, stored, error);
    }
    if (opened == Opened::Ok) {
        cache_ = std::move(stored);
        return;
    }
    unavailable_ = true;
    nextRetry_ = std::chrono::steady_clock::now() + kRetryEvery;
    const bool locked = IsLock(openCode_);
    std::string readError;
    if (ReadOnlyValues(locked, stored, readError)) {
        cache_ = std::move(stored);
        // A locked file may become writable soon, so it is not called read-only. The flag picks
        // the wording of the warning in Write.
        readOnly_ = !locked;
        Log::Warning("Settings file " + file_.string() + " cannot be written now (" + error +
                     "); playing on with its " + std::to_string(cache_.size()) +
                     " values, keeping changes in memory and trying it again");
        return;
    }
    Log::Warning("Settings file " + file_.string() + " cannot be used now (" + error +
                 "); playing on with the values in memory, and trying it again");
}

void Settings::RetryIfDue() const {
    // A steady clock keeps the interval right when the system time is changed.
    if (!unavailable_ || std::chrono::steady_clock::now() < nextRetry_) return;
    // Set before the attempt, so a failed one also waits its turn.
    nextRetry_ = std::chrono::steady_clock::now() + kRetryEvery;
    // Reads are const to callers, but a retry refreshes what they read.
    const_cast<Settings*>(this)->Reconnect();
}

void Settings::Reconnect() {
    std::string error;
    Values stored;
    Opened opened = TryOpen(kRetryWaitMs, stored, error);
    // If the file cannot be moved, opened stays Damaged and the next retry starts over.
    if (opened == Opened::Damaged && MoveAside(error))
        opened = TryOpen(kRetryWaitMs, stored, error);
    if (opened != Opened::Ok) return;

    // What is on disk, then what changed here while it could not be written, in one go.
    if (std::string failed = StoreAll(pending_); !failed.empty()) {
        // The queue and the cache are untouched and unavailable_ stays true, so the next retry
        // begins again from opening.
        Close();
        return;
    }
    // These values were read before the queue was stored, so the queue is applied over them. With
    // volume 5 on disk and 7 queued the cache ends with 7, and keys changed by another program are
    // picked up too.
    cache_ = std::move(stored);
    for (const Change& change : pending_) ApplyToCache(change);
    Log::Info("Settings file " + file_.string() + " is usable again; " +
              std::to_string(pending_.size()) + " changes written");
    pending_.clear();
    unavailable_ = false;
    readOnly_ = false;
    AnnounceStoredChange();
}

std::string Settings::Store(const Change& change) {
    // The upsert replaces kind along with value, so a key may change its type, say from an int to
    // a string.
    Statement s(db_, change.kind == Change::Set
                         ? "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, "
                           "value = excluded.value;"
                     : change.kind == Change::Delete ? "DELETE FROM settings WHERE key = ?1;"
                                                     : "DELETE FROM settings;");
    if (!s.stmt) return sqlite3_errmsg(db_);
    // The statement that deletes everything has no parameter to bind.
    if (change.kind != Change::DeleteAll) s.Bind(1, change.key);
    if (change.kind == Change::Set) {
        if (std::holds_alternative<int>(change.value)) {
            sqlite3_bind_int(s.stmt, 2, kInt);
            sqlite3_bind_int(s.stmt, 3, std::get<int>(change.value));
        } else if (std::holds_alternative<float>(change.value)) {
            sqlite3_bind_int(s.stmt, 2, kFloat);
            sqlite3_bind_double(s.stmt, 3, std::get<float>(change.value));
        } else {
            sqlite3_bind_int(s.stmt, 2, kString);
            s.Bind(3, std::get<std::string>(change.value));
        }
    }
    if (sqlite3_step(s.stmt) != SQLITE_DONE) return sqlite3_errmsg(db_);
    return {};
}

// Stores all the changes or none of them, and returns an empty string on success. The callers
// depend on this: after a failure they keep or report the whole list.
std::string Settings::StoreAll(const std::vector<Change>& changes) {
    if (changes.empty()) return {};
    // A lone statement is already a transaction of its own in SQLite.
    if (changes.size() == 1) return Store(changes.front());
    auto exec = [&](const char* sql) -> std::string {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK
                   ? std::string()
                   : std::string(sqlite3_errmsg(db_));
    };
    // IMMEDIATE takes the write lock up front, so a lock held by another program shows before any
    // change is made.
    if (std::string error = exec("BEGIN IMMEDIATE;"); !error.empty()) return error;
    std::string error;
    for (const Change& change : changes)
        if (error = Store(change); !error.empty()) break;
    if (error.empty()) error = exec("COMMIT;");
    // Also needed when COMMIT itself fails, as the transaction may still be open. The result is
    // dropped so that error keeps the first cause.
    if (!error.empty()) exec("ROLLBACK;");
    return error;
}

// Mirrors in memory what Store does to the table; the two must agree, or values would differ after
// a restart.
void Settings::ApplyToCache(const Change& change) {
    switch (change.kind) {
        case Change::Set:
            cache_[change.key] = change.value;
            break;
        case Change::Delete:
            cache_.erase(change.key);
            break;
        case Change::DeleteAll:
            cache_.clear();
            break;
    }
}

std::string Settings::KeysOf(const std::vector<Change>& changes) {
    std::vector<std::string> keys;
    for (const Change& change : changes) {
        std::string key =
            change.kind == Change::DeleteAll ? "(every key deleted)" : "\"" + change.key + "\"";
        // A key changed many times while the file was away is named once.
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    constexpr std::size_t kShown = 20;
    std::string out;
    for (std::size_t i = 0; i < keys.size() && i < kShown; ++i) out += (i ? ", " : "") + keys[i];
    // With 23 different keys, 20 are named and " and 3 more" follows.
    if (keys.size() > kShown) out += " and " + std::to_string(keys.size() - kShown) + " more";
    return out;
}

void Settings::Defer(std::vector<Change> changes, const std::string& why) {
    // Logged first, because the loop below moves the keys out of the changes.
    Log::Warning("Settings " + KeysOf(changes) + " not written to " + file_.string() + " (" + why +
                 "); kept in memory and trying again");
    for (Change& change : changes) pending_.push_back(std::move(change));
}

void Settings::Write(std::vector<Change> changes) {
    // The cache changes first, so readers see the new value at once, whether or not the file takes
    // it.
    for (const Change& change : changes) ApplyToCache(change);
    if (unavailable_) {
        const std::string keys = KeysOf(changes);
        // Queued before the retry, so that a successful one writes these changes as well and no
        // warning is needed.
        for (Change& change : changes) pending_.push_back(std::move(change));
        RetryIfDue();
        if (unavailable_)
            Log::Warning("Settings " + keys + " not written to " + file_.string() +
                         (readOnly_ ? " (it cannot be written)" : " (it is not usable now)") +
                         "; kept in memory and trying again");
        return;
    }
    if (!db_) return;  // no file at all: memory only
    std::string error = StoreAll(changes);
    if (error.empty()) {
        AnnounceStoredChange();
        return;
    }
    // Locked, full, or worse: keep the changes and write them when the file can be used again
    // (a damaged file is then moved aside first).
    Defer(std::move(changes), error);
    // Closing makes the next attempt go through TryOpen with all its checks, which is where damage
    // is recognised.
    Close();
    unavailable_ = true;
    nextRetry_ = std::chrono::steady_clock::now() + kRetryEvery;
}

void Settings::WriteHeldBack() {
    if (pending_.empty()) return;
    std::string error = "the file could not be opened";
    Values stored;
    const int waitMs = static_cast<int>(kCloseWait.count());
    // A damaged file is not moved aside here; its held-back changes are reported as lost.
    if (db_ || TryOpen(waitMs, stored, error) == Opened::Ok) {
        sqlite3_busy_timeout(db_, waitMs);
        error = StoreAll(pending_);
        if (error.empty()) {
            Log::Info("Settings file " + file_.string() + ": " + std::to_string(pending_.size()) +
                      " held-back changes written at close");
            pending_.clear();
            AnnounceStoredChange();
            return;
        }
    }
    Log::Warning("Settings file " + file_.string() + " could not be written before closing (" +
                 error + "); these changes are lost: " + KeysOf(pending_));
    pending_.clear();
}

void Settings::Record(Change change) {
    std::vector<Change> one;
    one.push_back(std::move(change));
    Write(std::move(one));
}

void Settings::Apply(Batch batch) {
    std::vector<Change> changes;
    // The whole batch goes to Write as one list, so several values reach the file in a single
    // transaction.
    changes.reserve(batch.sets_.size());
    for (auto& [key, value] : batch.sets_)
        changes.push_back({Change::Set, std::move(key), std::move(value)});
    Write(std::move(changes));
}

const Settings::Value* Settings::Lookup(std::string_view key) const {
    // The retry comes before the search because it may replace cache_. The returned pointer leads
    // into that map, so it must be used before the next lookup or write.
    RetryIfDue();
    auto it = cache_.find(std::string(key));
    return it == cache_.end() ? nullptr : &it->second;
}

int Settings::GetInt(std::string_view key, int fallback) const {
    const Value* v = Lookup(key);
    // Types are not converted: a key stored as the float 2.0 gives the fallback here. The other
    // getters are as strict.
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : fallback;
}

float Settings::GetFloat(std::string_view key, float fallback) const {
    const Value* v = Lookup(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : fallback;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    const Value* v = Lookup(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v)
                                                        : std::string(fallback);
}

bool Settings::HasKey(std::string_view key) const {
    // True for a value of any type, so a getter may still return its fallback.
    return Lookup(key) != nullptr;
}

void Settings::SetInt(std::string_view key, int value) {
    Record({Change::Set, std::string(key), value});
}
void Settings::SetFloat(std::string_view key, float value) {
    Record({Change::Set, std::string(key), value});
}
void Settings::SetString(std::string_view key, std::string_view value) {
    Record({Change::Set, std::string(key), std::string(value)});
}

void Settings::DeleteKey(std::string_view key) {
    // The 0 only fills the value field, which neither Store nor ApplyToCache reads for a deletion.
    Record({Change::Delete, std::string(key), 0});
}

void Settings::DeleteAll() {
    // Its place in the queue matters: sets queued before it are wiped on replay, and those queued
    // after it remain.
    Record({Change::DeleteAll, {}, 0});
}

}  // namespace engine
