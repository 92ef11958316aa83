#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace server {

// One line per request on the server's output: method, path, status, bytes
// of the answer, milliseconds, and for uploads what became of them. Paths and
// notes come from clients, so control characters are escaped (EscapeControls).
//
// Lines are written in the order they were given, by a thread of the log's own: a line given
// while the output is quiet goes out at once, and the lines given within kGather after a write
// go out together in the next one, so a busy server writes a few times a second, not once a
// request. Flush and the destructor write everything given so far; lines given within kGather
// of a crash may be lost. While the output does not take what is written, at most kMaxWaiting
// bytes of lines wait, and then Line waits too.
class RequestLog {
public:
    static constexpr std::chrono::milliseconds kGather{10};
    static constexpr std::size_t kMaxWaiting = 4u << 20;

    explicit RequestLog(std::FILE* out);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    void Request(std::string_view method, std::string_view path, int status, std::size_t bytes,
                 double milliseconds, std::string_view note);
    void Line(std::string_view text);
    // Returns once every line given before is written and flushed.
    void Flush();

private:
    void Write();

    std::FILE* out_;
    std::mutex mutex_;                 // guards what follows
    std::condition_variable given_;    // lines came after none were waiting, or the end
    std::condition_variable written_;  // a write ended
    std::condition_variable room_;     // the writer took the waiting lines
    std::condition_variable ending_;   // the end, or a Flush
    std::string waiting_;              // lines not yet taken by the writer
    std::string spare_;                // the writer's last buffer, for reuse
    unsigned long long givenLines_ = 0;
    unsigned long long writtenLines_ = 0;
    bool hurry_ = false;  // a Flush waits: write without gathering
    bool end_ = false;
    std::thread writer_;
};

}  // namespace server
