#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// The engine's log: every line goes to stderr (unless silenced) and to an in-memory capture
// that tests and the drive scripts read. Safe to call from any thread.
class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Copy of the captured lines, oldest first (the capture keeps the newest kCaptureLimit).
    static std::vector<LogEntry> Captured();
    static bool Contains(std::string_view text);
    static bool Contains(LogLevel level, std::string_view text);
    static size_t Count(std::string_view text);
    static void ClearCapture();
    static void SetEcho(bool toStderr);

    static constexpr size_t kCaptureLimit = 20000;
};

const char* ToString(LogLevel level);

}  // namespace engine
