/*
 * Runs the command line tool as a child process and checks its exit status, its output and the
 * files it leaves. RunTool sends both output streams to files in the test's TempFolder, waits for
 * the tool to end and then reads them back. Expected files come from NrbfWriter or
 * binarySerialization in this process, so the tool is held to the same bytes as the library.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/core/ChildProcess.h"
#include "format/NrbfWriter.h"
#include "format/binarySerialization.h"

using format::StringArray;
using format::StringList;

namespace {

struct Result {
    // Stays -1 if the tool could not be started, which matches none of the statuses the tests
    // expect.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built tool with its output in files of the folder.
Result RunTool(const TempFolder& folder, std::vector<std::string> args) {
    // The argument list is taken by value because the tool's own path goes in front of it.
    args.insert(args.begin(), TOPPLE_BUILDINGS_TOOL);
    engine::ChildProcess::Options options;
    options.out = engine::ChildProcess::Output::ToFile(folder.Path("tool.out"));
    options.err = engine::ChildProcess::Output::ToFile(folder.Path("tool.err"));
    Result result;
    engine::ChildProcess tool = engine::ChildProcess::Start(args, options);
    // The output files are complete only after the tool has ended, so the wait comes before the
    // reads.
    if (tool.started()) result.status = tool.Wait();
    result.out = folder.Read("tool.out");
    result.err = folder.Read("tool.err");
    return result;
}

TEST(BuildingsTool, MakesAndShowsAList) {
    TempFolder folder;
    const std::string list = folder.Path("buildingNameList.bin");
    Result made = RunTool(folder, {"make-list", list, "Tower", "My House", "A", "B", "C"});
    ASSERT_EQ(made.status, 0) << made.err;

    StringList expected;
    for (const char* name : {"Tower", "My House", "A", "B", "C"}) expected.Add(name);
    EXPECT_EQ(folder.Read("buildingNameList.bin"), format::NrbfWriter::Write(expected));

    Result shown = RunTool(folder, {"show", list});
    EXPECT_EQ(shown.status, 0);
    // The capacity starts at 4 and doubles when full, so the fifth name takes it to 8. The version
    // counts the five additions.
    EXPECT_EQ(shown.out,
              "kind: name list\nentries: 5\ncapacity: 8\nversion: 5\n"
              "[0] Tower\n[1] My House\n[2] A\n[3] B\n[4] C\n");

    EXPECT_EQ(RunTool(folder, {"make-list", folder.Path("empty.bin")}).status, 0);
    // With no names there are no entry records: the fixed parts of a list alone take 204 bytes.
    EXPECT_EQ(folder.Read("empty.bin").size(), 204u);
}

TEST(BuildingsTool, AddsANameOnceAsTheGameDoes) {
    TempFolder folder;
    const std::string list = folder.Path("list.bin");
    ASSERT_EQ(RunTool(folder, {"make-list", list, "A", "B", "C", "D"}).status, 0);
    EXPECT_EQ(RunTool(folder, {"add-name", list, "E"}).status, 0);
    StringList read = format::binarySerialization::ReadFromBinaryFile<StringList>(list);
    // Four names filled the capacity of 4 exactly, so adding "E" shows both the growth to 8 and
    // the version going from 4 to 5.
    EXPECT_EQ(read.Count(), 5);
    EXPECT_EQ(read.Capacity(), 8);
    EXPECT_EQ(read.Version(), 5);

    const std::string before = folder.Read("list.bin");
    Result again = RunTool(folder, {"add-name", list, "E"});
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("already in the list"), std::string::npos);
    // A repeated name succeeds but must not count as a change: even a raised version would alter
    // these bytes.
    EXPECT_EQ(folder.Read("list.bin"), before);
}

TEST(BuildingsTool, MakesAndShowsABuilding) {
    TempFolder folder;
    const std::string path = folder.Path("Tower.bin");
    const std::string record = "Tower|element0|1|0.5|-2|1|1|1|1 (Instance)|Player1";
    ASSERT_EQ(RunTool(folder, {"make-building", path, record}).status, 0);
    EXPECT_EQ(folder.Read("Tower.bin").size(), 83u);
    EXPECT_EQ(RunTool(folder, {"show", path}).out,
              "kind: building file\nentries: 1\n[0] " + record + "\n");
}

TEST(BuildingsTool, ShowEscapesControlCharactersOfHostileNames) {
    TempFolder folder;
    StringList list;
    // The escape byte and the newline inside the name must come out as the visible texts \x1b and
    // \x0a, so the name stays on one line. Only the last newline of the expected output is a real
    // one.
    list.Add("evil\x1b[2J\n");
    format::binarySerialization::WriteToBinaryFile(folder.Path("l.bin"), list, false);
    EXPECT_NE(RunTool(folder, {"show", folder.Path("l.bin")}).out.find("[0] evil\\x1b[2J\\x0a\n"),
              std::string::npos);
}

TEST(BuildingsTool, ShowsARunOfAbsentEntriesOnOneLine) {
    TempFolder folder;
    StringArray entries{"a", std::nullopt, std::nullopt, "b", std::nullopt};
    // 5 + 100000 entries give the indexes 0 to 100004. Entry 4 is already absent and joins the
    // appended ones in a single run, while the run before "b" stays separate.
    entries.AppendAbsent(100000);
    format::binarySerialization::WriteToBinaryFile(folder.Path("b.bin"), entries, false);
    EXPECT_EQ(RunTool(folder, {"show", folder.Path("b.bin")}).out,
              "kind: building file\nentries: 100005\n[0] a\n[1-2] (absent)\n[3] b\n"
              "[4-100004] (absent)\n");
}

TEST(BuildingsTool, FailuresGoToStandardErrorWithANonZeroExit) {
    TempFolder folder;
    folder.Write("garbage.bin", "not a stream");
    format::binarySerialization::WriteToBinaryFile(folder.Path("b.bin"), StringArray{}, false);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Status 2 means the arguments do not form a command, and status 1 that a proper command could
    // not be carried out. In both cases the message goes to standard error and standard output
    // stays empty.
    const Case cases[] = {
        {{}, 2, "usage:"},
        {{"explode"}, 2, "usage:"},
        {{"show"}, 2, "usage:"},
        {{"add-name", folder.Path("b.bin")}, 2, "usage:"},
        {{"show", folder.Path("missing.bin")}, 1, "No such file or directory"},
        {{"show", folder.Path("garbage.bin")}, 1, "expected the serialization header"},
        {{"add-name", folder.Path("b.bin"), "X"}, 1, "expected a name list, found a building file"},
        {{"add-name", folder.Path("missing.bin"), "X"}, 1, "cannot open"},
        {{"make-list", folder.Path("no/such/folder.bin"), "X"}, 1, "cannot write"},
        {{"make-building", folder.Path("bad.bin"), "\xff"}, 1, "not valid UTF-8"},
    };
    for (const Case& c : cases) {
        Result r = RunTool(folder, c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The refused add-name left the file alone: 17 bytes of header, 9 of array record and 1 of
    // message end are an empty array.
    EXPECT_EQ(folder.Read("b.bin").size(), 27u);
}

}  // namespace
