#include "server/RequestLog.h"

namespace topple {

std::string RequestLog::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || c == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void RequestLog::Request(std::string_view method, std::string_view path, int status,
                         std::size_t bytes, double milliseconds, std::string_view note) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " %d %zu bytes %.2f ms", status, bytes, milliseconds);
    std::string line = Escape(method) + " " + Escape(path) + numbers;
    if (!note.empty()) line += " (" + Escape(note) + ")";
    Line(line);
}

void RequestLog::Line(std::string_view text) {
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

}  // namespace topple
