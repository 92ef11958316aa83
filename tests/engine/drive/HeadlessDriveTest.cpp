/*
 * Runs the game binary as a child process with a drive script and judges it from outside, by exit
 * code, standard output and standard error. A test writes its script into a temporary folder,
 * passes its path on the command line, and then reads the dumps from the output and the messages
 * from the error stream. The exit codes checked here split the outcomes: 0 for a script that held,
 * 1 for an expectation that failed during the run, and 2 for a command line or script refused
 * before any step ran.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/Process.h"
#include "support/TempDir.h"

// The real `topple --headless --drive` binary on the game's start scene.
namespace {

using RunResult = tests::support::ProcessResult;

class HeadlessDriveTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dir.path() / name).string();
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before the child process opens it.
        std::ofstream(path) << text;
        return path;
    }
    RunResult Topple(std::vector<std::string> args) {
        // The fixed arguments go in front of the test's own. The data folder lies inside the
        // test's temporary folder, so several runs in one test share it.
        args.insert(args.begin(),
                    {TOPPLE_BINARY, "--headless", "--data-dir", (dir.path() / "data").string()});
        return tests::support::RunProcess(args);
    }
    tests::support::TempDir dir;
};

}  // namespace

TEST_F(HeadlessDriveTest, AScriptThatHoldsPassesAndDumpsTheScenes) {
    std::string script = Write("pass.drive",
                               "# the start scene holds the game manager\n"
                               "expect-scene Start\n"
                               "expect-active GameManager\n"
                               "dump\n"
                               "frames 3\n"
                               "wait 0.5\n"
                               "expect-setting Level1 0\n"
                               "dump\n");
    RunResult r = Topple({"--drive", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The script has eight lines, but the comment line is not a step: three steps up to the first
    // dump and four after it make 7.
    EXPECT_NE(r.err.find("passed: 7 steps"), std::string::npos) << r.err;
    std::istringstream lines(r.out);
    std::string first, last, extra;
    ASSERT_TRUE(std::getline(lines, first));
    ASSERT_TRUE(std::getline(lines, last));
    EXPECT_FALSE(std::getline(lines, extra));  // one JSON line per dump, nothing else

    auto start = nlohmann::json::parse(first);
    EXPECT_EQ(start["scene"], "Start");
    EXPECT_EQ(start["sceneIndex"], 0);
    // Without this flag, a dump that lacked the entity would skip all checks in the loop and still
    // pass.
    bool sawManager = false;
    for (const auto& e : start["entities"]) {
        if (e["name"] != "GameManager") continue;
        sawManager = true;
        EXPECT_EQ(e["active"], true);
        EXPECT_EQ(e["tag"], "Untagged");
        EXPECT_EQ(e["position"], nlohmann::json::parse("[0.0, 0.0, 0.0]"));
    }
    EXPECT_TRUE(sawManager) << first;
    auto end = nlohmann::json::parse(last);
    EXPECT_TRUE(end["scene"].is_string());
    // The second dump comes after "wait 0.5", so its clock must have reached at least half a
    // second.
    EXPECT_GE(end["time"].get<double>(), 0.5);
    EXPECT_TRUE(end["log"].is_array());
}

TEST_F(HeadlessDriveTest, AnUnmetExpectationFailsTheRunAtItsLine) {
    std::string script =
        Write("fail.drive", "expect-scene Start\nexpect-scene NoSuchScene\ndump\n");
    RunResult r = Topple({"--drive", script});
    EXPECT_EQ(r.exitCode, 1);
    // The message names the script's line, counted from 1, and also the scene that was found
    // instead.
    EXPECT_NE(r.err.find("fail.drive:2: expect-scene NoSuchScene: the active scene is \"Start\""),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");  // the dump after the failure never ran
}

TEST_F(HeadlessDriveTest, AScriptThatCannotBeReadRunsNothing) {
    std::string script = Write("bad.drive", "dump\ntap\nwait soon\n");
    RunResult r = Topple({"--drive", script});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("bad.drive:2: expected tap NAME"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("bad.drive:3: \"soon\" is not a number of seconds"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");  // not even the first line's dump

    r = Topple({"--drive", (dir.path() / "absent.drive").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("cannot read the drive script"), std::string::npos) << r.err;

    // The script is still the malformed one, which also ends in exit code 2, so it takes the
    // message to show that the clash of options was what got reported.
    r = Topple({"--drive", script, "--frames", "3"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--frames does not go with --drive"), std::string::npos) << r.err;
}
