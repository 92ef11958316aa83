#include "engine/core/Settings.h"

#include "engine/core/StoredChange.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/Log.h"
#include "format/AtomicFile.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

// How long opening waits for another program's lock, and how long a retry
// may hold up the game.
constexpr int kOpenWaitMs = 2000;
constexpr int kRetryWaitMs = 50;
constexpr auto kRetryEvery = std::chrono::seconds(1);

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    void Bind(int i, std::string_view text) {
        sqlite3_bind_text(stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
};

bool IsDamage(int code) {
    code &= 0xFF;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// The table as this code creates it: key (the primary key), kind and value.
bool TableHasOurShape(sqlite3* db) {
    Statement info(db, "PRAGMA table_info(settings);");
    if (!info.stmt) return false;
    struct Column {
        const char* name;
        int primaryKey;
    };
    const Column expected[] = {{"key", 1}, {"kind", 0}, {"value", 0}};
    std::size_t n = 0;
    while (sqlite3_step(info.stmt) == SQLITE_ROW) {
        if (n == std::size(expected)) return false;
        auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 1));
        if (!name || std::string_view(name) != expected[n].name ||
            sqlite3_column_int(info.stmt, 5) != expected[n].primaryKey)
            return false;
        ++n;
    }
    return n == std::size(expected);
}
}  // namespace

Settings::Settings(fs::path file) : file_(std::move(file)) {
    Open();
}

Settings::~Settings() {
    Close();
}

void Settings::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

Settings::Opened Settings::TryOpen(int busyMilliseconds, Values& values, std::string& error) {
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    auto fail = [&](int code, const char* message) {
        error = message ? message : sqlite3_errstr(code);
        Close();
        return IsDamage(code) ? Opened::Damaged : Opened::Unavailable;
    };
    if (int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        rc != SQLITE_OK)
        return fail(rc, db_ ? sqlite3_errmsg(db_) : nullptr);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyMilliseconds);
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
        if (int rc = check.stmt ? sqlite3_step(check.stmt) : sqlite3_errcode(db_); rc != SQLITE_ROW)
            return fail(rc, sqlite3_errmsg(db_));
        auto* result = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (!result || std::string_view(result) != "ok")
            return fail(SQLITE_CORRUPT, result ? result : "integrity check failed");
    }
    // A table of another shape would make every write fail.
    if (!TableHasOurShape(db_))
        return fail(SQLITE_CORRUPT, "the settings table does not have the expected columns");

    values.clear();
    Statement all(db_, "SELECT key, kind, value FROM settings;");
    if (!all.stmt) return fail(sqlite3_errcode(db_), sqlite3_errmsg(db_));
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
                values[key] = std::string(t ? t : "", sqlite3_column_bytes(all.stmt, 2));
                break;
            }
            default:
                break;  // a kind this build does not know: leave it alone
        }
    }
    if (rc != SQLITE_DONE) return fail(rc, sqlite3_errmsg(db_));
    return Opened::Ok;
}

bool Settings::MoveAside(const std::string& why) {
    fs::path aside;
    if (std::string error = format::AtomicFile::MoveAside(file_, "damaged", aside);
        !error.empty()) {
        Log::Error("Settings file " + file_.string() + " is damaged (" + why + ") and " + error +
                   "; settings will not be kept");
        return false;
    }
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
        if (!MoveAside(error)) return;  // no file to use; the values live in memory
        opened = TryOpen(kOpenWaitMs, stored, error);
    }
    if (opened == Opened::Ok) {
        cache_ = std::move(stored);
        return;
    }
    unavailable_ = true;
    nextRetry_ = std::chrono::steady_clock::now() + kRetryEvery;
    Log::Warning("Settings file " + file_.string() + " cannot be used now (" + error +
                 "); playing on with the values in memory, and trying it again");
}

void Settings::RetryIfDue() const {
    if (!unavailable_ || std::chrono::steady_clock::now() < nextRetry_) return;
    nextRetry_ = std::chrono::steady_clock::now() + kRetryEvery;
    // Reads are const to callers, but a retry refreshes what they read.
    const_cast<Settings*>(this)->Reconnect();
}

void Settings::Reconnect() {
    std::string error;
    Values stored;
    Opened opened = TryOpen(kRetryWaitMs, stored, error);
    if (opened == Opened::Damaged && MoveAside(error))
        opened = TryOpen(kRetryWaitMs, stored, error);
    if (opened != Opened::Ok) return;

    // What is on disk, then what changed here while it could not be written.
    cache_ = std::move(stored);
    std::vector<Change> changes = std::move(pending_);
    pending_.clear();
    unavailable_ = false;
    for (Change& change : changes) Record(std::move(change));
    if (!unavailable_)
        Log::Info("Settings file " + file_.string() + " is usable again; " +
                  std::to_string(changes.size()) + " changes written");
}

std::string Settings::Store(const Change& change) {
    Statement s(db_, change.kind == Change::Set
                         ? "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, "
                           "value = excluded.value;"
                     : change.kind == Change::Delete ? "DELETE FROM settings WHERE key = ?1;"
                                                     : "DELETE FROM settings;");
    if (!s.stmt) return sqlite3_errmsg(db_);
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

void Settings::Record(Change change) {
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
    if (unavailable_) {
        pending_.push_back(std::move(change));
        RetryIfDue();
        return;
    }
    if (!db_) return;  // no file at all: memory only
    std::string error = Store(change);
    if (error.empty()) {
        AnnounceStoredChange();
        return;
    }
    // Locked, full, or worse: keep the change and write it when the file can
    // be used again (a damaged file is then moved aside first).
    Log::Warning("Settings write of \"" + change.key + "\" to " + file_.string() + " failed (" +
                 error + "); keeping it in memory and trying again");
    pending_.push_back(std::move(change));
    Close();
    unavailable_ = true;
    nextRetry_ = std::chrono::steady_clock::now() + kRetryEvery;
}

const Settings::Value* Settings::Lookup(std::string_view key) const {
    RetryIfDue();
    auto it = cache_.find(std::string(key));
    return it == cache_.end() ? nullptr : &it->second;
}

int Settings::GetInt(std::string_view key, int fallback) const {
    const Value* v = Lookup(key);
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
    Record({Change::Delete, std::string(key), 0});
}

void Settings::DeleteAll() {
    Record({Change::DeleteAll, {}, 0});
}

}  // namespace engine
