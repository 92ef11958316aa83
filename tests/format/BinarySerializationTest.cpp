/*
 * Checks that string arrays and name lists survive a trip through real files, and that each
 * failure is reported with its path and leaves neither a partial file nor an open one. The tests
 * write through WriteToBinaryFile, whose last argument chooses between replacing and appending,
 * and compare the result with NrbfWriter's bytes or with what ReadFromBinaryFile returns. Each
 * test has its own TempFolder. The leak test counts descriptors through /proc, so it needs Linux.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"
#include "format/NrbfError.h"
#include "format/NrbfWriter.h"
#include "format/binarySerialization.h"

using format::binarySerialization;
using format::NrbfError;
using format::StorageError;
using format::StringArray;
using format::StringList;

namespace {

// Counts the descriptors this process has open. The listing itself holds one, but it does so in
// each call, so it cancels out when two counts are compared.
std::size_t OpenFiles() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& fd : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

template <class Fn>
std::string FailureOf(Fn fn) {
    // Only a StorageError becomes text; another exception passes through and fails the test. The
    // fixed text for success matches none of the expected messages.
    try {
        fn();
    } catch (const StorageError& e) {
        return e.what();
    }
    return "(no failure)";
}

TEST(binarySerialization, WritesAndReadsBothKinds) {
    TempFolder folder;
    const StringArray building{"Tower|element0|1|0.5|-2|1|1|1|1 (Instance)|Player1"};
    binarySerialization::WriteToBinaryFile(folder.Path("Tower.bin"), building, false);
    // 17 bytes of header, 9 for the array record, 6 + 50 for the string (type, id, one length
    // byte, text) and 1 for the message end make 83.
    EXPECT_EQ(folder.Read("Tower.bin").size(), 83u);
    EXPECT_EQ(binarySerialization::ReadFromBinaryFile<StringArray>(folder.Path("Tower.bin")),
              building);

    StringList list;
    list.Add("Tower");
    binarySerialization::WriteToBinaryFile(folder.Path("buildingNameList.bin"), list, false);
    // An empty list takes 204 bytes. "Tower" adds 6 + 5 = 11, and one null run for the three spare
    // slots of capacity 4 adds 2, which makes 217.
    EXPECT_EQ(folder.Read("buildingNameList.bin").size(), 217u);
    EXPECT_EQ(
        binarySerialization::ReadFromBinaryFile<StringList>(folder.Path("buildingNameList.bin")),
        list);
    EXPECT_EQ(folder.Count(), 2u);  // no temporary file left behind
}

TEST(binarySerialization, ReplacingWritesTheWholeFileAndAppendingFollowsIt) {
    TempFolder folder;
    const std::string path = folder.Path("b.bin");
    // The old content is far longer than the new, so any bytes left over from it would show in the
    // comparison.
    folder.Write("b.bin", std::string(5000, 'x'));
    binarySerialization::WriteToBinaryFile(path, StringArray{"one"}, false);
    EXPECT_EQ(folder.Read("b.bin"), format::NrbfWriter::Write(StringArray{"one"}));

    binarySerialization::WriteToBinaryFile(path, StringArray{"two"}, true);
    EXPECT_EQ(folder.Read("b.bin"), format::NrbfWriter::Write(StringArray{"one"}) +
                                        format::NrbfWriter::Write(StringArray{"two"}));
    // Each message carries its own end mark and reading stops at the first, so the appended array
    // is not returned.
    EXPECT_EQ(binarySerialization::ReadFromBinaryFile<StringArray>(path), StringArray{"one"});

    // Appending to a file that does not exist creates it.
    binarySerialization::WriteToBinaryFile(folder.Path("new.bin"), StringArray{"three"}, true);
    EXPECT_EQ(binarySerialization::ReadFromBinaryFile<StringArray>(folder.Path("new.bin")),
              StringArray{"three"});
}

TEST(binarySerialization, ReadsFilesLargerThanOneChunk) {
    TempFolder folder;
    StringArray building;
    for (int i = 0; i < 3000; ++i)
        building.push_back("Big|element" + std::to_string(i) + "|1|2|3|1|1|1|2 (Instance)|P");
    binarySerialization::WriteToBinaryFile(folder.Path("Big.bin"), building, false);
    // The limit is 98304 bytes, one and a half times 64 KiB. Each entry takes 38 characters plus
    // the digits of its number, and 6 bytes around them, so the file comes to 142917 bytes and has
    // to be read in several pieces.
    ASSERT_GT(folder.Read("Big.bin").size(), 3u * 64 * 1024 / 2);
    EXPECT_EQ(binarySerialization::ReadFromBinaryFile<StringArray>(folder.Path("Big.bin")),
              building);
}

TEST(binarySerialization, FailuresNameTheFileAndTheReason) {
    TempFolder folder;
    const std::string missing = folder.Path("missing.bin");
    EXPECT_EQ(FailureOf([&] { binarySerialization::ReadFromBinaryFile<StringArray>(missing); }),
              "cannot open " + missing + ": No such file or directory");

    const std::string noFolder = folder.Path("nowhere/x.bin");
    EXPECT_NE(FailureOf([&] {
                  binarySerialization::WriteToBinaryFile(noFolder, StringArray{}, false);
              }).find("cannot write " + noFolder),
              std::string::npos);
    EXPECT_NE(FailureOf([&] {
                  binarySerialization::WriteToBinaryFile(noFolder, StringArray{}, true);
              }).find(noFolder),
              std::string::npos);

    // A folder given as the file must fail with the system's own reason and not read as an empty
    // file.
    EXPECT_NE(FailureOf([&] {
                  binarySerialization::ReadFromBinaryFile<StringList>(folder.Path());
              }).find("Is a directory"),
              std::string::npos);

    binarySerialization::WriteToBinaryFile(folder.Path("list.bin"), StringList{}, false);
    try {
        binarySerialization::ReadFromBinaryFile<StringArray>(folder.Path("list.bin"));
        FAIL() << "read a list as a building";
    } catch (const NrbfError& e) {
        // Both kinds start with the same 17-byte header, so the record right after it, at offset
        // 17, is the first place where they differ.
        EXPECT_EQ(
            std::string(e.what()),
            folder.Path("list.bin") + ": expected a building file, found a name list at offset 17");
        EXPECT_EQ(e.Offset(), 17u);
    }

    folder.Write("garbage.bin", "\x00\x01garbage");
    EXPECT_NE(FailureOf([&] {
                  binarySerialization::ReadFromBinaryFile<StringArray>(folder.Path("garbage.bin"));
              }).find("ends early"),
              std::string::npos);
    // The byte 0xff never occurs in UTF-8, so the text cannot be written. The message still starts
    // with the path, and the check below shows that no file is created for it.
    EXPECT_NE(FailureOf([&] {
                  binarySerialization::WriteToBinaryFile(folder.Path("u.bin"), StringArray{"\xff"},
                                                         false);
              }).find(folder.Path("u.bin") + ": "),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("u.bin")));
}

TEST(binarySerialization, NeverLeavesAFileOpen) {
    TempFolder folder;
    // The length is given because the text holds zero bytes, which would end a plain C string.
    folder.Write("short.bin", std::string("\x00\x01\x00", 3));
    binarySerialization::WriteToBinaryFile(folder.Path("ok.bin"), StringArray{"a"}, false);
    // Each round takes the truncated read, the wrong kind, a good read, a replace, an append and a
    // failed write. A path that leaked one descriptor would raise the count by 20.
    const std::size_t before = OpenFiles();
    for (int i = 0; i < 20; ++i) {
        FailureOf([&] {
            binarySerialization::ReadFromBinaryFile<StringArray>(folder.Path("short.bin"));
        });
        FailureOf(
            [&] { binarySerialization::ReadFromBinaryFile<StringList>(folder.Path("ok.bin")); });
        binarySerialization::ReadFromBinaryFile<StringArray>(folder.Path("ok.bin"));
        binarySerialization::WriteToBinaryFile(folder.Path("ok.bin"), StringArray{"a"}, false);
        binarySerialization::WriteToBinaryFile(folder.Path("app.bin"), StringArray{"a"}, true);
        FailureOf([&] {
            binarySerialization::WriteToBinaryFile(folder.Path("no/x.bin"), StringArray{}, false);
        });
    }
    EXPECT_EQ(OpenFiles(), before);
}

}  // namespace
