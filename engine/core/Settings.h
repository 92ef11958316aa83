#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;

namespace engine {

// Integers, floats and strings under string keys, in an SQLite database. Every write is on disk
// when it returns. An absent key (or one holding another type) reads as 0, 0.0 or "".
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
    void Open();
    bool TryOpen(std::string& error);
    void Close();
    void Write(std::string_view key, const Value& value);
    const Value* Lookup(std::string_view key) const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    // Everything stored, read once at start; reads never touch the disk.
    std::unordered_map<std::string, Value> cache_;
};

}  // namespace engine
