#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

// Integers, floats and strings under string keys, in an SQLite database. Every write is on disk
// when it returns, unless the file is locked by another program: the game then runs on the values
// in memory and writes them once the file is free. An absent key (or one holding another type)
// reads as 0, 0.0 or "".
class Settings {
public:
    explicit Settings(std::filesystem::path file);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;
    using Values = std::unordered_map<std::string, Value>;
    struct Change {
        enum Kind { Set, Delete, DeleteAll } kind;
        std::string key;
        Value value;
    };
    // Damaged means SQLite found no sound database of ours there (not a
    // database, corrupt, a table of another shape): only then is the file
    // moved aside. Unavailable is anything else, a lock first of all.
    enum class Opened { Ok, Damaged, Unavailable };

    void Open();
    Opened TryOpen(int busyMilliseconds, Values& values, std::string& error);
    bool MoveAside(const std::string& why);
    void Close();
    void Record(Change change);
    // Applies one change to the open database; empty on success, else why not.
    std::string Store(const Change& change);
    // While the file is unavailable: tries it again, at most once a second,
    // and on success reads it back and stores the changes made meanwhile.
    void RetryIfDue() const;
    void Reconnect();
    const Value* Lookup(std::string_view key) const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    // Everything stored, read at start; reads never wait for the disk.
    Values cache_;
    // Changes the disk does not have yet, in order.
    std::vector<Change> pending_;
    bool unavailable_ = false;
    mutable std::chrono::steady_clock::time_point nextRetry_{};
};

}  // namespace engine
