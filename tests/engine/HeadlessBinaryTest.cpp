/*
 * Runs the built program as a child process and checks its exit code and printed text, then calls
 * the choice of data folder directly. The process tests share one helper that starts a shell
 * command, reads its output to the end and only then collects its status. The data folder test
 * sets all the sources first and removes them one by one, so its steps must keep their order.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/AppServices.h"
#include "support/TempDir.h"

namespace {
struct RunResult {
    // -1 when the command did not end by a normal exit.
    int exitCode;
    std::string output;
};

RunResult RunTopple(const std::string& args) {
    // The shell splits args at blanks. popen hands over standard output only, so 2>&1 is needed to
    // see error messages too.
    std::string command = std::string(TOPPLE_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    // pclose waits for the command and returns a wait status, not the exit code itself, hence the
    // macros below.
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}
}  // namespace

TEST(HeadlessBinary, RunsForTheFramesAskedAndUsesTheDataFolder) {
    testing_support::TempDir dir;
    RunResult r = RunTopple("--headless --frames 5 --seed 3 --data-dir " + dir.str());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Headless run ended after 5 frames"), std::string::npos) << r.output;
}

TEST(HeadlessBinary, BadCommandLinesAreRefusedWithAReason) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--frames", "--frames needs"},
        {"--frames ten --headless", "whole number of frames"},
        {"--bogus", "unknown option \"--bogus\""},
        {"--seed -4", "--seed takes a whole number"},
    };
    for (const auto& c : cases) {
        RunResult r = RunTopple(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find("usage: topple"), std::string::npos) << c.args;
    }
}

TEST(DataFolder, OverrideThenEnvironmentThenXdgThenHome) {
    testing_support::TempDir dir;
    auto base = dir.path();
    ::setenv("TOPPLE_DATA_DIR", (base / "env").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
    ::setenv("HOME", (base / "home").c_str(), 1);
    EXPECT_EQ(engine::AppServices::ResolveDataFolder((base / "flag").string()), base / "flag");
    EXPECT_EQ(engine::AppServices::ResolveDataFolder(""), base / "env");
    ::unsetenv("TOPPLE_DATA_DIR");
    // "topple" is appended under the XDG and home folders, while the override and TOPPLE_DATA_DIR
    // are taken as they stand.
    EXPECT_EQ(engine::AppServices::ResolveDataFolder(""), base / "xdg" / "topple");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::AppServices::ResolveDataFolder(""), base / "home" / ".local" / "share" / "topple");
    // The test never makes this folder itself, so resolving it must also create it, parents
    // included.
    EXPECT_TRUE(std::filesystem::is_directory(base / "home" / ".local" / "share" / "topple"));
}
