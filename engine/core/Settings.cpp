#include "engine/core/Settings.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    void Bind(int i, std::string_view text) {
        sqlite3_bind_text(stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
};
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

bool Settings::TryOpen(std::string& error) {
    cache_.clear();
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "cannot open";
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS settings("
        "  key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
    char* msg = nullptr;
    if (sqlite3_exec(db_, setup, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : sqlite3_errmsg(db_);
        sqlite3_free(msg);
        return false;
    }
    {
        Statement check(db_, "PRAGMA quick_check;");
        if (!check.stmt || sqlite3_step(check.stmt) != SQLITE_ROW) {
            error = sqlite3_errmsg(db_);
            return false;
        }
        auto* result = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (!result || std::string_view(result) != "ok") {
            error = result ? result : "integrity check failed";
            return false;
        }
    }
    Statement all(db_, "SELECT key, kind, value FROM settings;");
    if (!all.stmt) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(all.stmt)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(all.stmt, 0)),
                        sqlite3_column_bytes(all.stmt, 0));
        switch (sqlite3_column_int(all.stmt, 1)) {
            case kInt:
                cache_[key] = sqlite3_column_int(all.stmt, 2);
                break;
            case kFloat:
                cache_[key] = static_cast<float>(sqlite3_column_double(all.stmt, 2));
                break;
            case kString: {
                auto* t = reinterpret_cast<const char*>(sqlite3_column_text(all.stmt, 2));
                cache_[key] = std::string(t ? t : "", sqlite3_column_bytes(all.stmt, 2));
                break;
            }
            default:
                break;  // a kind this build does not know: leave it alone
        }
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

void Settings::Open() {
    std::string error;
    if (TryOpen(error)) return;
    Close();
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    fs::path aside = file_;
    aside += ".damaged-" + std::to_string(stamp);
    std::error_code ec;
    fs::rename(file_, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file_;
        side += suffix;
        fs::path sideAside = aside;
        sideAside += suffix;
        std::error_code ignore;
        if (fs::exists(side, ignore)) fs::rename(side, sideAside, ignore);
    }
    Log::Error("Settings file " + file_.string() + " is damaged (" + error + "); moved it to " +
               aside.string() + " and started a fresh one");
    std::string second;
    if (!TryOpen(second)) {
        Close();
        cache_.clear();
        Log::Error("Settings file " + file_.string() + " cannot be created (" + second +
                   "); settings will not be kept");
    }
}

const Settings::Value* Settings::Lookup(std::string_view key) const {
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
    Write(key, value);
}
void Settings::SetFloat(std::string_view key, float value) {
    Write(key, value);
}
void Settings::SetString(std::string_view key, std::string_view value) {
    Write(key, std::string(value));
}

void Settings::Write(std::string_view key, const Value& value) {
    cache_[std::string(key)] = value;
    if (!db_) return;
    Statement s(db_,
                "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value;");
    if (!s.stmt) {
        Log::Error(std::string("Settings write failed: ") + sqlite3_errmsg(db_));
        return;
    }
    s.Bind(1, key);
    if (std::holds_alternative<int>(value)) {
        sqlite3_bind_int(s.stmt, 2, kInt);
        sqlite3_bind_int(s.stmt, 3, std::get<int>(value));
    } else if (std::holds_alternative<float>(value)) {
        sqlite3_bind_int(s.stmt, 2, kFloat);
        sqlite3_bind_double(s.stmt, 3, std::get<float>(value));
    } else {
        sqlite3_bind_int(s.stmt, 2, kString);
        s.Bind(3, std::get<std::string>(value));
    }
    if (sqlite3_step(s.stmt) != SQLITE_DONE)
        Log::Error("Settings write of \"" + std::string(key) + "\" failed: " + sqlite3_errmsg(db_));
}

void Settings::DeleteKey(std::string_view key) {
    cache_.erase(std::string(key));
    if (!db_) return;
    Statement s(db_, "DELETE FROM settings WHERE key = ?1;");
    if (!s.stmt) return;
    s.Bind(1, key);
    if (sqlite3_step(s.stmt) != SQLITE_DONE)
        Log::Error(std::string("Settings delete failed: ") + sqlite3_errmsg(db_));
}

void Settings::DeleteAll() {
    cache_.clear();
    if (!db_) return;
    char* msg = nullptr;
    if (sqlite3_exec(db_, "DELETE FROM settings;", nullptr, nullptr, &msg) != SQLITE_OK) {
        Log::Error(std::string("Settings delete failed: ") + (msg ? msg : ""));
        sqlite3_free(msg);
    }
}

}  // namespace engine
