/*
 * Runs the built program as a separate process and judges it by exit code and output, then checks
 * in this process how the data folder is chosen. A good run exits with 0; a refused command line
 * or scene name exits with 2 and gives its reason on the error stream. The data folder tests
 * change environment variables of the test process itself, so the order of their set and unset
 * calls decides what each lookup sees.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/AppServices.h"
#include "support/Process.h"

namespace {
tests::support::ProcessResult RunTopple(std::vector<std::string> args) {
    // The program's path goes first, as a process expects; args is a copy, so the caller's list
    // stays unchanged.
    args.insert(args.begin(), TOPPLE_BINARY);
    return tests::support::RunProcess(args);
}
}  // namespace

TEST(HeadlessBinary, RunsForTheFramesAskedAndUsesTheDataFolder) {
    tests::support::TempDir dir;
    auto r = RunTopple({"--headless", "--frames", "5", "--seed", "3", "--data-dir", dir.str()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Headless run ended after 5 frames"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("stats:"), std::string::npos) << "stats only when asked: " << r.out;
    r = RunTopple({"--headless", "--frames", "5", "--stats", "--data-dir", dir.str()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("stats: run: 5 frames, "), std::string::npos) << r.out;
}

TEST(HeadlessBinary, BadCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--frames"}, "--frames needs"},
        {{"--frames", "ten", "--headless"}, "whole number of frames"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--seed", "-4"}, "--seed takes a whole number"},
        {{"--level", "2", "--scene", "Menu"}, "--level and --scene each choose"},
        {{"--check-level", "26"}, "--check-level takes a level number from 1 to 25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        auto r = RunTopple(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: topple"), std::string::npos);
    }
}

TEST(HeadlessBinary, SceneOpensANamedSceneAndRefusesAnUnknownOneWithTheList) {
    tests::support::TempDir dir;
    { std::ofstream(dir.path() / "open.drive") << "frames 10\nexpect-scene \"Build Scene\"\n"; }
    // The script, not this test, checks the scene: it asks for 10 frames and then expects the
    // name, and the exit code brings the result back.
    auto r = RunTopple({"--headless", "--scene", "Build Scene", "--data-dir", dir.str(), "--drive",
                        (dir.path() / "open.drive").string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;

    r = RunTopple({"--headless", "--frames", "3", "--scene", "Nowhere", "--data-dir", dir.str()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("no scene is named \"Nowhere\"; the named scenes are \"Build Scene\""),
              std::string::npos)
        << r.err;
}

TEST(DataFolder, OverrideThenEnvironmentThenXdgThenHome) {
    tests::support::TempDir dir;
    // Each source gets its own subfolder, so the returned path shows which one won. The sources
    // are then removed one by one, strongest first.
    auto base = dir.path();
    ::setenv("TOPPLE_DATA_DIR", (base / "env").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
    ::setenv("HOME", (base / "home").c_str(), 1);
    EXPECT_EQ(engine::AppServices::ResolveDataFolder("topple", (base / "flag").string()),
              base / "flag");
    EXPECT_EQ(engine::AppServices::ResolveDataFolder("topple", ""), base / "env");
    ::unsetenv("TOPPLE_DATA_DIR");
    // The app's own variable names the folder itself, but the shared data home gets the app's name
    // appended.
    EXPECT_EQ(engine::AppServices::ResolveDataFolder("topple", ""), base / "xdg" / "topple");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::AppServices::ResolveDataFolder("topple", ""),
              base / "home" / ".local" / "share" / "topple");
    // Nothing in the test made this folder or its parents, so resolving the path must have created
    // them.
    EXPECT_TRUE(std::filesystem::is_directory(base / "home" / ".local" / "share" / "topple"));
}

TEST(DataFolder, TheAppsNameChoosesItsVariableAndItsFolder) {
    // Letters become capitals, and the space and the hyphen both become underscores, which a
    // variable name can hold.
    EXPECT_EQ(engine::AppServices::EnvironmentName("my app-2", "DATA_DIR"), "MY_APP_2_DATA_DIR");
    tests::support::TempDir dir;
    auto base = dir.path();
    ::setenv("TOPPLE_DATA_DIR", (base / "topple-env").c_str(), 1);
    ::setenv("OTHER_DATA_DIR", (base / "other-env").c_str(), 1);
    // TOPPLE_DATA_DIR is set too, here and in the next lookup, and must not count for an app of
    // another name.
    EXPECT_EQ(engine::AppServices::ResolveDataFolder("other", ""), base / "other-env");
    ::unsetenv("OTHER_DATA_DIR");
    ::setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
    EXPECT_EQ(engine::AppServices::ResolveDataFolder("other", ""), base / "xdg" / "other");
    ::unsetenv("TOPPLE_DATA_DIR");
}
