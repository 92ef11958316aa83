#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BuildSceneFixture.h"
#include "engine/physics/Rigidbody.h"
#include "format/StorageError.h"
#include "game/core/Tags.h"
#include "game/editor/BuildingElements.h"
#include "game/editor/ElementTemplates.h"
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

TEST_F(ElementRebuildTest, RecordsThatFailMakeNoBody) {
    struct Case {
        const char* record;
        std::size_t boxes;  // made before the failure
    };
    const Case cases[] = {
        {"T|element0|1|2|3|4|5|6", 0},  // ends after piece 7, before its material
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
        // Boxes the grid editor never makes: so thin that many fit in one spot, or so long that
        // one touches hundreds.
        {"T|e|0|0|0|1|0.01|1|1", 0},
        {"T|e|0|0|0|0.44|1|1|1", 0},
        {"T|e|0|0|0|250|0.5|0.5|1", 0},
        {"T|e|0|0|0|1|1|3.01|1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const std::size_t before = Boxes().size();
        EXPECT_THROW(ElementRebuild::Record(c.record), format::StorageError);
        EXPECT_EQ(Boxes().size() - before, c.boxes);
    }
    // The limits themselves are fine.
    engine::Entity& edge = ElementRebuild::Record("T|e|-10000|10000|0|3|0.45|1|1");
    EXPECT_EQ(edge.transform().position(), engine::Vec3(-10000, 10000, 0));
    EXPECT_EQ(edge.transform().localScale(), engine::Vec3(3, 0.45f, 1));
}

TEST_F(ElementRebuildTest, ABuildingWithABadRecordLeavesTheSceneAsItWas) {
    ElementRebuild::Record("T|element0|5|0.5|5|1|1|1|1");
    const std::size_t entities = app->activeScene().entities().size();
    struct Case {
        format::StringArray records;
        const char* failsAt;
    };
    const Case cases[] = {
        {{"T|element0|0|0.5|0|1|1|1|1 (Instance)|P", "T|element1|0|1.5|0|1|1|1|2 (Instance)|P",
          std::nullopt, "T|element3|0|2.5|0|1|1|1|3 (Instance)|P"},
         "record 2: the entry is absent"},
        // Ends before its material: it used to leave its own box.
        {{"T|element0|0|0.5|0|1|1|1|1 (Instance)|P", "T|element1|0|1.5|0|1|1|1"}, "record 1: "},
        {{"T|element0|0|0.5|0|1|1|1|1 (Instance)|P", "T|element1|0|1.5|0|1|1|1|1",
          "T|element2|0|NaN|0|1|1|1|1"},
         "record 2: "},
    };
    for (const Case& c : cases) {
        const std::string why = ElementRebuild::Building(c.records);
        EXPECT_TRUE(why.starts_with(c.failsAt)) << why;
        EXPECT_EQ(app->activeScene().entities().size(), entities) << why;
    }
    EXPECT_EQ(ElementRebuild::Building({}), "");
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(ElementRebuildTest, ABuildingOfMoreElementsThanThePlayerCanPlaceIsRefusedWhole) {
    // Two thousand boxes in one spot: every pair would touch.
    format::StringArray records;
    for (int i = 0; i < 2000; ++i) records.push_back("T|e|0|0.5|0|1|1|1|1");
    const std::string why = ElementRebuild::Building(records);
    EXPECT_NE(why.find("at most " + std::to_string(game::BuildingElements::MAX_ELEMENTS)),
              std::string::npos)
        << why;
    EXPECT_TRUE(Boxes().empty());
    // A claim of two billion absent entries is refused by its count alone.
    EXPECT_NE(ElementRebuild::Building(format::StringArray(std::size_t{2147483647})), "");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ElementRebuildTest, AnElementInsideAnEarlierOneIsLeftOutAndLogged) {
    format::StringArray records = {
        "T|e|0|0.5|0|1|1|1|1",        // 0
        "T|e|0|1.5|0|1|1|1|1",        // 1: stands on 0
        "T|e|1.005|0.5|0|1|1|1|1",    // 2: beside 0, within the tolerance
        "T|e|0.5|0.5|0|1|1|1|1",      // 3: half inside 0
        "T|e|0|1.5|0|0.5|0.5|0.5|1",  // 4: inside 1
        "T|e|3|0.5|0|1|1|1|1",        // 5: alone
    };
    for (int i = 0; i < 500; ++i) records.push_back("T|e|3|0.5|0|1|1|1|1");  // inside 5
    EXPECT_EQ(ElementRebuild::Building(records), "");
    ASSERT_EQ(Boxes().size(), 4u);
    EXPECT_EQ(Boxes()[2]->transform().position(), engine::Vec3(1.005f, 0.5f, 0));
    EXPECT_EQ(Boxes()[3]->transform().position(), engine::Vec3(3, 0.5f, 0));
    EXPECT_TRUE(
        engine::Log::Contains("Element 3 of the building is left out: it stands inside "
                              "element 0"));
    EXPECT_TRUE(
        engine::Log::Contains("Element 4 of the building is left out: it stands inside "
                              "element 1"));
    EXPECT_TRUE(engine::Log::Contains("Element 505 of the building is left out"));
}

// A load removes nothing from the scene, so what would stand inside the player's own elements
// or a building loaded before stays out.
TEST_F(ElementRebuildTest, AnElementInsideOneAlreadyInTheSceneIsLeftOut) {
    engine::Entity& own = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    own.SetName("Own");
    own.transform().SetPosition({2, 0.5f, 0});
    own.SetTag(game::tags::kPlaced);
    own.SetLayer(game::BuildingElements::LAYER);
    ASSERT_EQ(ElementRebuild::Building({"T|e|0|0.5|0|1|1|1|1"}), "");
    ASSERT_EQ(Boxes().size(), 1u);

    EXPECT_EQ(ElementRebuild::Building({
                  "T|e|0|0.5|0|1|1|1|1",      // 0: where the first load's element stands
                  "T|e|2.3|0.5|0|1|1|1|1",    // 1: mostly inside the player's own
                  "T|e|0|1.5|0|1|1|1|1",      // 2: on the first load's element
                  "T|e|1.005|0.5|0|1|1|1|1",  // 3: between the two, within the tolerance
              }),
              "");
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[1]->transform().position(), engine::Vec3(0, 1.5f, 0));
    EXPECT_EQ(Boxes()[2]->transform().position(), engine::Vec3(1.005f, 0.5f, 0));
    for (const char* line : {"Element 0 of the building is left out: it stands inside an element "
                             "already in the scene",
                             "Element 1 of the building is left out: it stands inside an element "
                             "already in the scene"})
        EXPECT_TRUE(engine::Log::Contains(line)) << line;
    EXPECT_EQ(engine::Log::Count("of the building is left out"), 2u);
    EXPECT_EQ(own.transform().position(), engine::Vec3(2, 0.5f, 0));
}

TEST_F(ElementRebuildTest, EveryElementOfTheEditorFitsTheBoundsTurnedAnyWay) {
    const game::ElementCatalog catalog =
        game::ElementTemplates::Read(game::ElementTemplates::DefaultPath());
    ASSERT_FALSE(catalog.elements.empty());
    for (const game::ElementTemplate& e : catalog.elements) {
        SCOPED_TRACE(e.name);
        EXPECT_GE(std::min({e.size.x, e.size.y, e.size.z}), ElementRebuild::kMinSize);
        // No side of the box around a turned element is longer than its diagonal.
        EXPECT_LE(glm::length(e.size), ElementRebuild::kMaxSize);
    }
}

// A record of a template is checked as its clone will stand, whatever size the record claims.
TEST_F(ElementRebuildTest, ATemplateRecordIsCheckedAsItsCloneWillBe) {
    game::ElementTemplates::Create(
        game::ElementTemplates::Read(game::ElementTemplates::DefaultPath()));
    const std::string claimsTiny = "T|e|0|0.5|0|0.001|0.001|0.001|1|P|cube|1|1|1|1|0|0|0";
    // Turned a quarter about y: the long wedge's 2.2 lies along x.
    const std::string turned =
        "T|e|4|0.5|0|2.2|1|0.9|1|P|TriangleLong|0.9|1|2.2|0.7071068|0|0.7071068|0";
    // Beside the turned wedge; it would reach 0.1 into it unturned.
    const std::string beside = "T|e|4|0.5|1.5|1|1|1|1";
    EXPECT_EQ(ElementRebuild::Building({claimsTiny, claimsTiny, turned, beside}), "");
    std::vector<engine::Entity*> made;
    for (const auto& e : app->activeScene().entities())
        if (!e->IsDestroyed() && e->GetComponent<engine::Rigidbody>()) made.push_back(e.get());
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->name(), "cube(Clone)");
    EXPECT_EQ(made[1]->name(), "TriangleLong(Clone)");
    EXPECT_EQ(made[2]->name(), "Cube");
    EXPECT_TRUE(
        engine::Log::Contains("Element 1 of the building is left out: it stands inside "
                              "element 0"));
    EXPECT_EQ(engine::Log::Count("of the building is left out"), 1u);
    EXPECT_TRUE(engine::Log::Contains(
        "2 elements of the building record a size their template does not build; they are "
        "built as their template makes them (element 0 records 0.001 x 0.001 x 0.001 and its "
        "template builds 1 x 1 x 1)"));

    // Scaled past what any element is, or flattened, it fails like a bad number.
    for (const char* scale : {"|cube|4|1|1|", "|cube|1|0.01|1|", "|CylinderLong|0.9|3.5|0.9|"}) {
        SCOPED_TRACE(scale);
        const std::string why = ElementRebuild::Building(
            {claimsTiny, std::string("T|e|5|0.5|5|1|1|1|1|P") + scale + "1|0|0|0"});
        EXPECT_NE(why.find("record 1: element record builds a box of "), std::string::npos) << why;
        EXPECT_NE(why.find("an element is 0.45 to 3 on every side"), std::string::npos) << why;
    }
}

}  // namespace
