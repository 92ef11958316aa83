#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

// One line per request on the server's output: method, path, status, bytes
// of the answer, milliseconds, and for uploads what became of them. Paths and
// notes come from clients, so control characters are escaped (EscapeControls).
class RequestLog {
public:
    explicit RequestLog(std::FILE* out) : out_(out) {}

    void Request(std::string_view method, std::string_view path, int status, std::size_t bytes,
                 double milliseconds, std::string_view note);
    void Line(std::string_view text);

private:
    std::FILE* out_;
    std::mutex mutex_;
};

}  // namespace server
