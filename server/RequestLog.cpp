#include "server/RequestLog.h"

#include "format/Utf8.h"

namespace server {

void RequestLog::Request(std::string_view method, std::string_view path, int status,
                         std::size_t bytes, double milliseconds, std::string_view note) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " %d %zu bytes %.2f ms", status, bytes, milliseconds);
    std::string line =
        format::EscapeControls(method) + " " + format::EscapeControls(path) + numbers;
    if (!note.empty()) line += " (" + format::EscapeControls(note) + ")";
    Line(line);
}

void RequestLog::Line(std::string_view text) {
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

}  // namespace server
