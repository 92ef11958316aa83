#include <gtest/gtest.h>

#include "format/ElementRecord.h"
#include "format/StorageError.h"

using format::ElementRecord;

namespace {

ElementRecord Tower() {
    ElementRecord record;
    record.buildingName = "Tower";
    record.index = 0;
    record.position = {1, 0.5f, -2};
    record.size = {1, 1, 1};
    record.materialName = "1 (Instance)";
    record.userName = "Player1";
    return record;
}

TEST(ElementRecord, WritesBothForms) {
    const std::string file = Tower().ToFileForm();
    EXPECT_EQ(file, "Tower|element0|1|0.5|-2|1|1|1|1 (Instance)|Player1");
    EXPECT_EQ(file.size(), 50u);
    EXPECT_EQ(Tower().ToSettingsForm(), "Tower|element0|1|0.5|-2|1|1|1|1 (Instance)");

    ElementRecord other = Tower();
    other.index = 12;
    other.position = {12345678.0f, 0.00005f, 1.0f / 3.0f};
    other.size = {-0.0f, 0.0001f, 2.5f};
    EXPECT_EQ(other.ToSettingsForm(),
              "Tower|element12|1.234568E+07|5E-05|0.3333333|0|0.0001|2.5|1 (Instance)");
}

TEST(ElementRecord, SplitKeepsEmptyPieces) {
    EXPECT_EQ(ElementRecord::Split("a||b|"), (std::vector<std::string_view>{"a", "", "b", ""}));
    EXPECT_EQ(ElementRecord::Split(""), (std::vector<std::string_view>{""}));
}

TEST(ElementRecord, RebuildReadsPositionSizeAndMaterial) {
    ElementRecord::Rebuild r = ElementRecord::ParseForRebuild(Tower().ToFileForm());
    EXPECT_EQ(r.position, (std::array<float, 3>{1, 0.5f, -2}));
    EXPECT_EQ(r.size, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(r.materialResource, "1");

    // The settings form reads the same; a material without a space is used whole.
    r = ElementRecord::ParseForRebuild("x|y| 1,000.5 |-3e2|+0.25|2|2|2|Brick");
    EXPECT_EQ(r.position, (std::array<float, 3>{1000.5f, -300, 0.25f}));
    EXPECT_EQ(r.materialResource, "Brick");
    // Pieces 0, 1 and 9 are not read at all.
    r = ElementRecord::ParseForRebuild("||1|2|3|4|5|6|2 (Instance)|anything|more");
    EXPECT_EQ(r.size, (std::array<float, 3>{4, 5, 6}));
    EXPECT_EQ(r.materialResource, "2");
}

TEST(ElementRecord, EightPiecesGiveABoxWithoutMaterial) {
    ElementRecord::Rebuild r = ElementRecord::ParseForRebuild("T|element0|1|2|3|4|5|6");
    EXPECT_EQ(r.size, (std::array<float, 3>{4, 5, 6}));
    EXPECT_FALSE(r.materialResource.has_value());
    EXPECT_EQ(ElementRecord::ParseForRebuild("T|element0|1|2|3|4|5|6|").materialResource, "");
}

TEST(ElementRecord, RebuildFailures) {
    const char* cases[] = {
        "T|element0|1|2|3|4|5",             // fewer than 8 pieces
        "",                                 // one piece
        "My|House|element0|1|2|3|4|5|6|m",  // a "|" in the name shifts the pieces
        "T|element0|1|2|3|4|5|x|m",
        "T|element0|1|2||4|5|6|m",
        "T|element0|1E400|2|3|4|5|6|m",
    };
    for (const char* record : cases)
        EXPECT_THROW(ElementRecord::ParseForRebuild(record), format::StorageError) << record;
    try {
        ElementRecord::ParseForRebuild("T|element0|1|2|3|4|5");
    } catch (const format::StorageError& e) {
        EXPECT_STREQ(e.what(), "element record has 7 pieces, needs 9");
    }
}

}  // namespace
