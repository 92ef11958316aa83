/*
 * Runs real programs to check how a child process is started, fed, captured and ended, so it needs
 * a POSIX system with a shell and the usual small tools. RunProcess does the whole round trip in
 * one call and returns the exit code, both streams and any start error. ChildProcess is the handle
 * beneath finer control: start it, wait with or without a limit, signal it, or move it elsewhere.
 */
#include "engine/core/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <vector>

#include "support/TempDir.h"

using engine::ChildProcess;
using engine::RunProcess;

TEST(ChildProcess, CapturesEachStreamAndTheExitCode) {
    auto r = RunProcess({"/bin/sh", "-c", "printf out; printf err >&2; exit 3"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "out");
    EXPECT_EQ(r.err, "err");
    EXPECT_TRUE(r.error.empty());
}

TEST(ChildProcess, ArgumentsReachTheProgramAsTheyAre) {
    // No shell in between: quotes, spaces and $ stay as written; the program is found on PATH.
    auto r = RunProcess({"printf", "%s|%s", "a b; echo $HOME", "'\"*"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "a b; echo $HOME|'\"*");
}

TEST(ChildProcess, TheEnvironmentGoesOnTopOfOurs) {
    ::setenv("CHILD_PROCESS_KEPT", "kept", 1);
    // One variable is inherited and one is passed in; if the passed set replaced the environment,
    // the first would print as empty.
    auto r = RunProcess({"/bin/sh", "-c", "printf '%s %s' \"$CHILD_PROCESS_KEPT\" \"$CHILD_X\""},
                        {{"CHILD_X", "given"}});
    EXPECT_EQ(r.out, "kept given");
    ::unsetenv("CHILD_PROCESS_KEPT");
}

TEST(ChildProcess, LargeOutputOnBothStreamsDoesNotStall) {
    // Each stream gets more than a pipe usually holds. A parent that read output to its end before
    // errors would wait forever, with the child stuck writing errors.
    auto r = RunProcess(
        {"/bin/sh", "-c", "head -c 300000 /dev/zero >&2; head -c 300000 /dev/zero; exit 0"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.size(), 300000u);
    EXPECT_EQ(r.err.size(), 300000u);
}

TEST(ChildProcess, AProgramThatCannotStartSaysWhy) {
    for (const char* program : {"/no/such/program", "no-such-program-on-the-path"}) {
        SCOPED_TRACE(program);
        auto r = RunProcess({program, "x"});
        // A failed start shows as -1 with the program named in the error, whether given by path or
        // looked up.
        EXPECT_EQ(r.exitCode, -1);
        EXPECT_NE(r.error.find(program), std::string::npos) << r.error;
    }
    EXPECT_FALSE(ChildProcess::Start({}).started());
}

TEST(ChildProcess, OutputToAFileAndJoinedStreams) {
    tests::support::TempDir dir;
    ChildProcess::Options options;
    options.out = ChildProcess::Output::ToFile(dir.path() / "log");
    options.errToOut = true;
    for (int run = 0; run < 2; ++run) {
        ChildProcess c = ChildProcess::Start({"/bin/sh", "-c", "echo one; echo two >&2"}, options);
        ASSERT_TRUE(c.started()) << c.error();
        EXPECT_EQ(c.Wait(), 0);
        // The first run starts the file afresh; from the second on, output is added after what is
        // there.
        options.out.append = true;
    }
    std::ifstream in(dir.path() / "log");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "one\ntwo\none\ntwo\n");
}

TEST(ChildProcess, WaitForGivesUpAndASignalEndsTheChild) {
    ChildProcess c = ChildProcess::Start({"sleep", "30"});
    ASSERT_TRUE(c.started());
    // The child sleeps far longer than the wait, so no result is due yet and the child keeps
    // running.
    EXPECT_FALSE(c.WaitFor(std::chrono::milliseconds(30)).has_value());
    c.Signal(SIGTERM);
    // A child ended by a signal has no exit code of its own and reports -1.
    EXPECT_EQ(c.WaitFor(std::chrono::seconds(5)), -1);
    EXPECT_EQ(c.Wait(), -1) << "the result stays once reaped";
}

TEST(ChildProcess, AHandleMovesWithItsChildAndItsOutput) {
    std::vector<ChildProcess> children;
    ChildProcess::Options options;
    options.out = ChildProcess::Output::Capture();
    for (const char* word : {"one", "two", "three"})
        children.push_back(ChildProcess::Start({"printf", word}, options));
    // After this move and the erase, the vector holds two and three, so its front must be a
    // different process from first.
    ChildProcess first = std::move(children.front());
    children.erase(children.begin());
    EXPECT_FALSE(children.empty() || children.front().pid() == first.pid());
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(first.out(), "one");
    children.front() = std::move(children.back());  // the replaced child is killed and reaped
    EXPECT_EQ(children.front().Wait(), 0);
    EXPECT_EQ(children.front().out(), "three");
}
