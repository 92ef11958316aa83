#include <gtest/gtest.h>

#include <cmath>

#include "BuildSceneFixture.h"
#include "engine/physics/Rigidbody.h"
#include "format/StorageError.h"
#include "game/storage/ElementRebuild.h"

using game::ElementRebuild;

namespace {

class ElementRebuildTest : public BuildSceneFixture {
protected:
    void SetUp() override { Open(); }

    std::string MaterialOf(engine::Entity& box) {
        auto& material = box.GetComponent<engine::MeshRenderer>()->sharedMaterial();
        return material ? material->name() : "(none)";
    }
};

TEST_F(ElementRebuildTest, ARecordBecomesABoxOfItsExtentAndMaterial) {
    struct Case {
        const char* record;
        engine::Vec3 position, scale;
        const char* material;
    };
    const Case cases[] = {
        {"Tower|element0|1|0.5|-2|1|1|1|1 (Instance)|Player1", {1, 0.5f, -2}, {1, 1, 1}, "1"},
        {"Tower|element1|0|1.5|0|2|0.5|1.25|3 (Instance)", {0, 1.5f, 0}, {2, 0.5f, 1.25f}, "3"},
        {"x|y|-4.405|0|1.15|1|1|1|2", {-4.405f, 0, 1.15f}, {1, 1, 1}, "2"},
        // A record written where the comma is the decimal separator: read as group separators.
        {"x|y|1,5|0|0|1|1|1|2", {15, 0, 0}, {1, 1, 1}, "2"},
        // No such material: the renderer is left without one.
        {"x|y|0|0|0|1|1|1|Marble (Instance)", {0, 0, 0}, {1, 1, 1}, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        engine::Entity& box = ElementRebuild::Record(c.record);
        EXPECT_EQ(box.transform().position(), c.position);
        EXPECT_EQ(box.transform().localScale(), c.scale);
        EXPECT_EQ(MaterialOf(box), c.material);
        EXPECT_NE(box.GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_EQ(box.tag(), "Untagged");
        EXPECT_EQ(box.transform().rotation(), engine::Quat(1, 0, 0, 0));
    }
    EXPECT_EQ(Boxes().size(), std::size(cases));
}

TEST_F(ElementRebuildTest, RecordsThatFailMakeNoBodyExceptAnEightPieceOne) {
    struct Case {
        const char* record;
        std::size_t boxes;  // made before the failure
    };
    const Case cases[] = {
        {"T|element0|1|2|3|4|5|6", 1},  // ends after piece 7: its box stands, without material
        {"T|element0|1|2|3|4|5", 0},
        {"T|element0|1|two|3|1|1|1|1", 0},
        {"My|House|element0|1|2|3|1|1|1|1", 0},  // a "|" in the name shifts every piece
        {"", 0},
        // Values nobody honest uploads.
        {"T|e|NaN|0|0|1|1|1|1", 0},
        {"T|e|0|Infinity|0|1|1|1|1", 0},
        {"T|e|0|0|1E+30|1|1|1|1", 0},
        {"T|e|10000.5|0|0|1|1|1|1", 0},
        {"T|e|0|-10001|0|1|1|1|1", 0},
        {"T|e|0|0|0|0|1|1|1", 0},
        {"T|e|0|0|0|1|-1|1|1", 0},
        {"T|e|0|0|0|1|1|20000|1", 0},
        {"T|e|0|0|0|1|1|-Infinity|1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const std::size_t before = Boxes().size();
        EXPECT_THROW(ElementRebuild::Record(c.record), format::StorageError);
        EXPECT_EQ(Boxes().size() - before, c.boxes);
    }
    // The limits themselves are fine.
    engine::Entity& edge = ElementRebuild::Record("T|e|-10000|10000|0|10000|0.001|1|1");
    EXPECT_EQ(edge.transform().position(), engine::Vec3(-10000, 10000, 0));
}

TEST_F(ElementRebuildTest, ABuildingStopsAtItsFirstBadRecordAndKeepsWhatStands) {
    const format::StringArray records = {"T|element0|0|0.5|0|1|1|1|1 (Instance)|P",
                                         "T|element1|0|1.5|0|1|1|1|2 (Instance)|P", std::nullopt,
                                         "T|element3|0|2.5|0|1|1|1|3 (Instance)|P"};
    const std::string why = ElementRebuild::Building(records);
    EXPECT_NE(why.find("record 2"), std::string::npos) << why;
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1]->transform().position(), engine::Vec3(0, 1.5f, 0));

    EXPECT_EQ(ElementRebuild::Building({}), "");
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(ElementRebuildTest, ABuildingOfMoreRecordsThanTheLimitStopsAtTheLimit) {
    format::StringArray records;
    for (std::size_t i = 0; i < ElementRebuild::kMaxRecords + 5; ++i)
        records.push_back("T|e|0|0|0|1|1|1|1");
    const std::string why = ElementRebuild::Building(records);
    EXPECT_NE(why.find("record " + std::to_string(ElementRebuild::kMaxRecords)), std::string::npos)
        << why;
    EXPECT_EQ(Boxes().size(), ElementRebuild::kMaxRecords);
}

}  // namespace
