/*
 * Runs one table of cases against a file of four bytes: a limit it just meets, a limit one byte
 * too small, a missing file and a folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/FileBytes.h"
#include "support/TempDir.h"

using engine::ReadFileBytes;

TEST(FileBytes, ReadsAWholeFileAndRefusesWhatItCannotReadOrIsTooLarge) {
    tests::support::TempDir dir;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anything is read.
    std::ofstream(dir.path() / "four", std::ios::binary) << "abcd";
    struct Case {
        const char* file;
        size_t maxBytes;
        const char* reason;  // null: read
    } cases[] = {
        {"four", 4, nullptr},
        {"four", 3, "is larger than 3 bytes"},
        {"missing", 100, "cannot be opened"},
        {".", 100, "cannot be opened"},  // a folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " within " + std::to_string(c.maxBytes));
        std::string error;
        auto bytes = ReadFileBytes(dir.path() / c.file, c.maxBytes, &error);
        // Rows without a reason must give the bytes; the others must give nothing and name the
        // reason in the error text.
        if (!c.reason) {
            ASSERT_TRUE(bytes) << error;
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "abcd");
        } else {
            EXPECT_FALSE(bytes);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}
