#include "format/Exchange.h"

#include <gtest/gtest.h>

namespace {

using format::Exchange;

// The file name the game uploads a building under is one the server stores as that building,
// and the server reads the same name back out of it.
TEST(Exchange, ABuildingsFileNameClassifiesAsThatBuilding) {
    for (const char* name : {"My House", "Tower2", "caf\xc3\xa9", "a.b", "50% off?#x"}) {
        const std::string fileName = Exchange::BuildingFileName(name);
        EXPECT_EQ(Exchange::Classify(fileName), Exchange::FileKind::Building) << fileName;
        EXPECT_EQ(Exchange::BuildingNameOf(fileName), name);
    }
    EXPECT_EQ(Exchange::Classify(Exchange::kNameListFile), Exchange::FileKind::NameList);
    // The list's name is not a building's, and a building named like the list is a building.
    EXPECT_EQ(Exchange::Classify(Exchange::BuildingFileName("buildingNameList")),
              Exchange::FileKind::Building);
}

TEST(Exchange, RefusedNamesSayWhy) {
    struct Case {
        std::string fileName, reason;
    };
    const Case cases[] = {
        {"building|.bin", "the building name is empty"},
        {"building|...bin", "the building name may not be . or .."},
        {"building|a/b.bin", "the building name may not hold / or \\"},
        {"Building|a.bin", "the file name must be buildingNameList.bin or building|NAME.bin"},
        {"building|\xff.bin", "the file name is not valid UTF-8"},
        {"building|a\tb.bin", "the building name may not hold control characters"},
        {"building|a\xe2\x80\x8b"
         "b.bin",
         "the building name may not hold invisible formatting characters"},
        {"building|" + std::string(243, 'a') + ".bin", "the file name is longer than 255 bytes"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(Exchange::Classify(c.fileName, &reason)) << c.fileName;
        EXPECT_EQ(reason, c.reason) << c.fileName;
    }
    EXPECT_EQ(Exchange::Classify("building|" + std::string(242, 'a') + ".bin"),
              Exchange::FileKind::Building);
}

}  // namespace
