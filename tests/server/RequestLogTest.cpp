/*
 * Checks the request log by writing through it to a real file and reading that file back as text.
 * One test has eight threads log at once and uses the numbers carried in each line to find lines
 * lost, torn, repeated or out of order; the other times how soon a line arrives without a flush.
 * In both, the log lives in an inner block that ends before fclose, because its destructor still
 * writes to the FILE.
 */
#include "server/RequestLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/format/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(RequestLog, LinesOfManyThreadsComeOutWholeOnceEachAndInTheirOrder) {
    TempFolder folder;
    std::FILE* out = std::fopen(folder.Path("log").c_str(), "w");
    ASSERT_NE(out, nullptr);
    constexpr int kThreads = 8, kLines = 2000;
    {
        server::RequestLog log(out);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&log, t] {
                // The name carries t and the byte count carries i, so each line tells whose it is
                // and its place in that thread's sequence.
                for (int i = 0; i < kLines; ++i)
                    log.Request("GET", "/incoming/buildings/building|" + std::to_string(t) + ".bin",
                                200, static_cast<std::size_t>(i), 0.5, "");
            });
        for (std::thread& thread : threads) thread.join();
    }  // the end writes what is left
    std::fclose(out);

    std::vector<int> next(kThreads, 0);
    std::size_t count = 0;
    for (const std::string& line : LinesOf(folder.Read("log"))) {
        int t = -1, bytes = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "GET /incoming/buildings/building|%d.bin 200 %d bytes",
                              &t, &bytes),
                  2)
            << line;
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        EXPECT_EQ(bytes, next[t]) << "thread " << t << "'s lines out of order: " << line;
        next[t] = bytes + 1;
        ++count;
    }
    // Lines missing from the end of a thread's sequence leave no gap above; only the total of
    // 16000 shows them.
    EXPECT_EQ(count, static_cast<std::size_t>(kThreads * kLines));
}

TEST(RequestLog, ALineReachesTheFileWithinASecondUnaskedAndFlushAndTheEndWriteEverything) {
    TempFolder folder;
    std::FILE* out = std::fopen(folder.Path("log").c_str(), "w");
    ASSERT_NE(out, nullptr);
    {
        server::RequestLog log(out);
        // A line in a quiet log, then one right after a write (which waits to gather more).
        for (const char* line : {"first line", "second line"}) {
            const auto start = Clock::now();
            log.Line(line);
            // The 5 second cap ends the wait for a line that never comes, and the check below then
            // fails.
            while (folder.Read("log").find(line) == std::string::npos &&
                   Clock::now() - start < std::chrono::seconds(5))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(1)) << line;
        }
        // Lines given while it gathers are all there once Flush returns.
        for (int i = 0; i < 100; ++i) log.Line("line " + std::to_string(i));
        log.Flush();
        const std::vector<std::string> lines = LinesOf(folder.Read("log"));
        ASSERT_EQ(lines.size(), 102u);
        EXPECT_EQ(lines.back(), "line 99");
        log.Line("the last line");
    }  // the end writes it
    std::fclose(out);
    EXPECT_EQ(LinesOf(folder.Read("log")).back(), "the last line");
}

}  // namespace
