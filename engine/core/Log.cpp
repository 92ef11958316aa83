/*
 * Keeps one process-wide log behind a mutex: Write sends a line to stderr and to a bounded queue,
 * and the queries scan or copy that queue under the same lock.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::deque<LogEntry> lines;
    bool echo = true;
};
// Built on first use, so code that runs during static initialization can already log.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        // The view need not end in a zero byte, so its length goes in as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()),
                     text.data());
    }
    s.lines.push_back({level, std::string(text)});
    if (s.lines.size() > kCaptureLimit) s.lines.pop_front();
}

std::vector<LogEntry> Log::Captured() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The copy is complete before the lock is released, so the caller can walk it while other
    // threads write.
    return {s.lines.begin(), s.lines.end()};
}

bool Log::Contains(std::string_view text) {
    // Takes no lock here: Count locks the mutex, which is not recursive.
    return Count(text) > 0;
}

bool Log::Contains(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (const auto& e : s.lines)
        if (e.level == level && e.text.find(text) != std::string::npos) return true;
    return false;
}

size_t Log::Count(std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    size_t n = 0;
    for (const auto& e : s.lines)
        if (e.text.find(text) != std::string::npos) ++n;
    return n;
}

void Log::ClearCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

void Log::SetEcho(bool toStderr) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = toStderr;
}

}  // namespace engine
