/*
 * Checks how an element record is written as text split by "|" and how the parts needed to rebuild
 * the element are read back. Pieces 0 and 1 hold the building name and index, 2 to 4 the position,
 * 5 to 7 the size, 8 the material and 9 the user name. An optional shape follows as eight more
 * pieces. Tower and Triangle supply the values that the tests alter, and many tests feed the
 * written text straight back to ParseForRebuild.
 */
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
    // Numbers keep seven significant digits, so 12345678 becomes 1.234568E+07. The exponent form
    // starts below 0.0001, which is itself still written plainly, and negative zero loses its
    // sign.
    other.position = {12345678.0f, 0.00005f, 1.0f / 3.0f};
    other.size = {-0.0f, 0.0001f, 2.5f};
    EXPECT_EQ(other.ToSettingsForm(),
              "Tower|element12|1.234568E+07|5E-05|0.3333333|0|0.0001|2.5|1 (Instance)");
}

TEST(ElementRecord, SplitKeepsEmptyPieces) {
    EXPECT_EQ(ElementRecord::Split("a||b|"), (std::vector<std::string_view>{"a", "", "b", ""}));
    // Empty text is one empty piece and not none, so the number of pieces is always the number of
    // bars plus one.
    EXPECT_EQ(ElementRecord::Split(""), (std::vector<std::string_view>{""}));
}

TEST(ElementRecord, RebuildReadsPositionSizeAndMaterial) {
    ElementRecord::Rebuild r = ElementRecord::ParseForRebuild(Tower().ToFileForm());
    EXPECT_EQ(r.position, (std::array<float, 3>{1, 0.5f, -2}));
    EXPECT_EQ(r.size, (std::array<float, 3>{1, 1, 1}));
    // The material ends at its first space, so "1 (Instance)" gives the resource "1".
    EXPECT_EQ(r.materialResource, "1");

    // The settings form reads the same; a material without a space is used whole.
    r = ElementRecord::ParseForRebuild("x|y| 1,000.5 |-3e2|+0.25|2|2|2|Brick");
    // Spaces around a number, commas between thousands, an exponent and a leading plus are all
    // accepted, so " 1,000.5 " reads as 1000.5 and "-3e2" as -300.
    EXPECT_EQ(r.position, (std::array<float, 3>{1000.5f, -300, 0.25f}));
    EXPECT_EQ(r.materialResource, "Brick");
    // Pieces 0, 1 and 9 are not read at all.
    r = ElementRecord::ParseForRebuild("||1|2|3|4|5|6|2 (Instance)|anything|more");
    EXPECT_EQ(r.size, (std::array<float, 3>{4, 5, 6}));
    EXPECT_EQ(r.materialResource, "2");
}

TEST(ElementRecord, EightPiecesGiveABoxWithoutMaterial) {
    // The eighth piece completes the size, so the record is usable without a material. A ninth
    // piece that is empty gives an empty material name, which is different from none.
    ElementRecord::Rebuild r = ElementRecord::ParseForRebuild("T|element0|1|2|3|4|5|6");
    EXPECT_EQ(r.size, (std::array<float, 3>{4, 5, 6}));
    EXPECT_FALSE(r.materialResource.has_value());
    EXPECT_EQ(ElementRecord::ParseForRebuild("T|element0|1|2|3|4|5|6|").materialResource, "");
}

TEST(ElementRecord, RebuildFailures) {
    // In the third case "element0" lands on piece 2, where a number is expected. The last case is
    // a well-formed number too large for a float, which is refused and not turned into infinity.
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
        // This is the first record of the list above, which has already been shown to throw, so
        // only the message is checked here.
        ElementRecord::ParseForRebuild("T|element0|1|2|3|4|5");
    } catch (const format::StorageError& e) {
        EXPECT_STREQ(e.what(), "element record has 7 pieces, needs 9");
    }
}

// A triangle of the grid editor, turned a quarter about x as its button makes it.
ElementRecord::Shape Triangle() {
    return {"Triangle", {0.714f, 1.4375f, 0.833f}, {0.7071068f, -0.7071068f, 0.0f, 0.0f}};
}

TEST(ElementRecord, AShapeGoesAfterPieceNineAndOlderReadersSeeTheSameBox) {
    ElementRecord shaped = Tower();
    shaped.shape = Triangle();
    const std::string tail = "|Triangle|0.714|1.4375|0.833|0.7071068|-0.7071068|0|0";
    EXPECT_EQ(shaped.ToFileForm(), Tower().ToFileForm() + tail);
    // The settings form ends at piece 8. The extra bar adds an empty piece 9, so the template name
    // is piece 10 in both forms.
    EXPECT_EQ(shaped.ToSettingsForm(), Tower().ToSettingsForm() + "|" + tail)
        << "piece 9, the user name, stays empty in the settings form";

    // What a reader of pieces 2 to 8 sees is the record without the shape, in both forms.
    for (const auto& [now, before] :
         {std::pair{shaped.ToFileForm(), Tower().ToFileForm()},
          std::pair{shaped.ToSettingsForm(), Tower().ToSettingsForm()}}) {
        const auto newer = ElementRecord::Split(now), older = ElementRecord::Split(before);
        // Stops the test before the loop below could index past the end of a record that is too
        // short.
        ASSERT_GE(newer.size(), 10u);
        for (std::size_t piece = 0; piece <= 8; ++piece)
            EXPECT_EQ(newer[piece], older[piece]) << piece;
        const ElementRecord::Rebuild a = ElementRecord::ParseForRebuild(now),
                                     b = ElementRecord::ParseForRebuild(before);
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.materialResource, b.materialResource);
        EXPECT_FALSE(b.shape) << "an older record is a box";
        ASSERT_TRUE(a.shape);
        EXPECT_EQ(a.shape->templateName, "Triangle");
        EXPECT_EQ(a.shape->scale, Triangle().scale);
        EXPECT_EQ(a.shape->rotation, Triangle().rotation);
    }
    EXPECT_EQ(ElementRecord::Split(shaped.ToFileForm())[9], "Player1");
}

TEST(ElementRecord, TheShapeIsReadFromTheLastPiecesOrNotAtAll) {
    ElementRecord shaped = Tower();
    shaped.shape = Triangle();
    // The bar in the user name makes 19 pieces instead of 18 and moves the shape along by one.
    // Counting eight pieces back from the end still finds it.
    shaped.userName = "a|b";  // a user name the game does not choose
    ASSERT_TRUE(ElementRecord::ParseForRebuild(shaped.ToFileForm()).shape);
    EXPECT_EQ(ElementRecord::ParseForRebuild(shaped.ToFileForm()).shape->templateName, "Triangle");

    const std::string base = Tower().ToFileForm();
    // A full shape is a template name, three scale numbers and four rotation numbers. With one
    // missing there are 17 pieces, and the last eight would start at the user name. A faulty shape
    // is dropped without an error, whereas a faulty position or size makes the parse throw.
    for (const std::string& tail : {std::string("|Triangle|1|1|1|1|0|0"),  // one piece short
                                    std::string("||1|1|1|1|0|0|0"),        // no template
                                    std::string("|Triangle|1|one|1|1|0|0|0")}) {
        SCOPED_TRACE(tail);
        const ElementRecord::Rebuild r = ElementRecord::ParseForRebuild(base + tail);
        EXPECT_FALSE(r.shape) << "a box, as an older reader makes";
        EXPECT_EQ(r.materialResource, "1");
    }
}

}  // namespace
