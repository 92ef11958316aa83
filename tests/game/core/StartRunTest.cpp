/*
 * Runs the real binary as a child process in a temporary directory and judges it from outside, by
 * its exit code, its error output and the analytics file it leaves behind.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/Process.h"

using tests::support::ReadWholeFile;
using tests::support::RunProcess;

namespace {
// Puts the binary and the common options before the test's own arguments. The data directory lies
// inside the temporary one, so runs share no saved progress.
std::vector<std::string> Topple(const tests::support::TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(),
                {TOPPLE_BINARY, "--headless", "--data-dir", (dir.path() / "data").string()});
    return args;
}
}  // namespace

TEST(StartRun, AFreshStartReachesTheMenuAndLogsTheFirstProgress) {
    tests::support::TempDir dir;
    const auto script = dir.path() / "start.drive";
    // The unnamed stream is closed at the end of this statement, so the script is fully written
    // before the child starts.
    std::ofstream(script) << "frames 2\nexpect-scene Menu\n";
    auto r = RunProcess(Topple(dir, {"--drive", script.string()}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string analytics = ReadWholeFile(dir.path() / "data" / "analytics.jsonl");
    EXPECT_NE(analytics.find("\"event\":\"GameProgress\""), std::string::npos) << analytics;
    EXPECT_NE(analytics.find("\"Level\":1"), std::string::npos) << analytics;
    EXPECT_EQ(r.err.find("No instance of"), std::string::npos)
        << "the start scene holds every manager:\n"
        << r.err;
}

TEST(StartRun, LevelOptionOpensTheLevelOnceTheMenuIsUp) {
    tests::support::TempDir dir;
    const auto script = dir.path() / "level.drive";
    std::ofstream(script) << "frames 4\nexpect-scene Level3\n";
    auto r = RunProcess(Topple(dir, {"--level", "3", "--drive", script.string()}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // 26 is one past the last level, so the run must end with code 2 and name the range.
    auto refused = RunProcess(Topple(dir, {"--level", "26"}));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("--level takes a level number from 1 to 25"), std::string::npos)
        << refused.err;
}
