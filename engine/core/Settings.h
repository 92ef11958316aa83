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
// when it returns, unless the file is locked by another program or cannot be written: the game
// then runs on the values in memory (read from the file if it can be read at all), warns of each
// write not kept, and writes them once the file is free, at the latest when it is closed, which
// waits a little for a lock and then names what was lost. An absent key (or one holding another
// type) reads as 0, 0.0 or "".
class Settings {
public:
    // Writes that reach the disk together or not at all. Do not keep one past its Apply.
    class Batch {
    public:
        void SetInt(std::string_view key, int value) { Add(key, value); }
        void SetFloat(std::string_view key, float value) { Add(key, value); }
        void SetString(std::string_view key, std::string_view value) {
            Add(key, std::string(value));
        }

    private:
        friend class Settings;
        void Add(std::string_view key, std::variant<int, float, std::string> value);
        std::vector<std::pair<std::string, std::variant<int, float, std::string>>> sets_;
    };

    // How long closing waits for another program's lock before it gives up on the changes.
    static constexpr std::chrono::milliseconds kCloseWait{3000};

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
    // One transaction for the whole batch.
    void Apply(Batch batch);
    // True when the file could be read but not written; changes live in memory only.
    bool readOnly() const { return readOnly_; }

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
    // The values of a file that cannot be opened for writing; false when it cannot be read.
    bool ReadOnlyValues(bool locked, Values& values, std::string& error);
    // Writes the changes in one transaction; empty on success, else why none was kept.
    std::string StoreAll(const std::vector<Change>& changes);
    // Keeps changes that the file did not take, to be written when it can be.
    void Defer(std::vector<Change> changes, const std::string& why);
    // At the end: waits up to kCloseWait for the file, then names what could not be kept.
    void WriteHeldBack();
    bool MoveAside(const std::string& why);
    void Close();
    void Record(Change change);
    void Write(std::vector<Change> changes);
    void ApplyToCache(const Change& change);
    static std::string KeysOf(const std::vector<Change>& changes);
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
    bool readOnly_ = false;
    int openCode_ = 0;  // the SQLite code of the last failed open
    mutable std::chrono::steady_clock::time_point nextRetry_{};
};

}  // namespace engine
