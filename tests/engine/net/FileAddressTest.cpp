/*
 * Checks how file addresses are taken apart and which of them count as lying inside a given
 * folder. The tests work on text and paths alone and create no files. CheckInside answers with a
 * reason for refusal, where an empty string means allowed, while PathOf yields the decoded path,
 * or nothing for another scheme.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/net/FileAddress.h"

using engine::FileAddress;

TEST(FileAddressTest, OnlyFilesInsideTheFolderPass) {
    const std::filesystem::path folder = "/var/lib/topple-data";
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const Case& c : {
             // What counts is the path after decoding and after ".." is resolved: leaving the
             // folder and coming back passes, while an encoded ".." that ends outside fails. The
             // folder itself is refused, and so is a sibling whose name merely begins with the
             // folder's name.
             Case{"file:///var/lib/topple-data/buildingNameList.bin", true},
             Case{"file:///var/lib/topple-data/sub/house.bin", true},
             Case{"file://localhost/var/lib/topple-data/a.bin", true},
             Case{"FILE:///var/lib/topple-data/a.bin", true},
             Case{"file:///var/lib/topple-data/My%20House.bin", true},
             Case{"file:///var/lib/topple-data/../topple-data/a.bin", true},
             Case{"file:///var/lib/topple-data", false},
             Case{"file:///var/lib/topple-data/", false},
             Case{"file:///var/lib/topple-data-other/a.bin", false},
             Case{"file:///var/lib/topple-data/../secret", false},
             Case{"file:///var/lib/topple-data/%2e%2e/secret", false},
             Case{"file:///var/lib/topple-data/%2E%2E%2Fsecret", false},
             Case{"file:///etc/passwd", false},
             Case{"file://evil.example/var/lib/topple-data/a.bin", false},
             Case{"file:var/lib/topple-data/a.bin", false},
             Case{"file:///var/lib/topple-data/a%00.bin", false},
             Case{"file:///var/lib/topple-data/a%zz.bin", false},
             Case{"file:///var/lib/topple-data/a%2", false},
             Case{"file:///var/lib/topple-data/a.bin?x=1", false},
         }) {
        SCOPED_TRACE(c.url);
        std::string why = FileAddress::CheckInside(c.url, folder);
        EXPECT_EQ(why.empty(), c.allowed) << why;
    }
}

TEST(FileAddressTest, PathsAreDecoded) {
    EXPECT_EQ(FileAddress::PathOf("file:///data/My%20House.bin"),
              std::filesystem::path("/data/My House.bin"));
    // A bar is not allowed raw in a strict URL, but it is taken as it stands.
    EXPECT_EQ(FileAddress::PathOf("file:///data/building|x.bin"),
              std::filesystem::path("/data/building|x.bin"));
    EXPECT_FALSE(FileAddress::PathOf("http://127.0.0.1/data"));
    EXPECT_TRUE(FileAddress::IsFileAddress("File:///x"));
    // The scheme has to come first; "file:" further along does not count.
    EXPECT_FALSE(FileAddress::IsFileAddress("https://example.com/file:///x"));
}
