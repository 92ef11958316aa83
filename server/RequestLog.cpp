/*
 * Hands log lines from the calling threads to one writer thread, so that callers only append to a
 * string in memory and the file is written outside the lock. The writer swaps the filled buffer
 * for an empty one, writes it, then gathers for a while before the next round. Flush compares
 * running counts of lines given and lines written.
 */
#include "server/RequestLog.h"

#include "format/Utf8.h"

namespace server {

// writer_ is declared last, so the mutex, conditions and counters exist before the thread that
// uses them starts.
RequestLog::RequestLog(std::FILE* out) : out_(out), writer_([this] { Write(); }) {}

RequestLog::~RequestLog() {
    {
        std::lock_guard lock(mutex_);
        end_ = true;
    }
    given_.notify_one();
    ending_.notify_one();
    writer_.join();
}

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
    bool first;
    {
        std::unique_lock lock(mutex_);
        // The size is tested before the append, so one line can carry the buffer past kMaxWaiting.
        room_.wait(lock, [&] { return waiting_.size() < kMaxWaiting || end_; });
        first = waiting_.empty();
        waiting_.append(text);
        waiting_.push_back('\n');
        ++givenLines_;
    }
    // Only a writer waiting for lines needs waking; while it gathers, nobody waits here.
    if (first) given_.notify_one();
}

void RequestLog::Flush() {
    std::unique_lock lock(mutex_);
    const unsigned long long until = givenLines_;
    if (writtenLines_ >= until) return;
    hurry_ = true;
    ending_.notify_one();
    written_.wait(lock, [&] { return writtenLines_ >= until; });
}

void RequestLog::Write() {
    std::unique_lock lock(mutex_);
    for (;;) {
        given_.wait(lock, [&] { return !waiting_.empty() || end_; });
        hurry_ = false;  // what a Flush waits for is in this write
        std::string lines = std::move(waiting_);
        waiting_ = std::move(spare_);
        waiting_.clear();
        // Read under the same lock as the swap, so it counts the lines up to the end of this
        // buffer.
        const unsigned long long taken = givenLines_;
        lock.unlock();
        room_.notify_all();
        if (!lines.empty()) {
            std::fwrite(lines.data(), 1, lines.size(), out_);
            std::fflush(out_);
        }
        lines.clear();
        lock.lock();
        spare_ = std::move(lines);
        writtenLines_ = taken;
        written_.notify_all();
        // Lines given during the last write send the loop round again, where end_ lets the first
        // wait pass at once.
        if (end_ && waiting_.empty()) return;
        // Lines given from now on wait for the next write, unless the log ends or is flushed.
        ending_.wait_for(lock, kGather, [&] { return end_ || hurry_; });
    }
}

}  // namespace server
