/*
 * Drives saving and loading in an opened Build Scene and checks both forms in which a building is
 * kept. A save takes a free slot, `Building0` to `Building9`, for the name, puts a count and one
 * record per element into the settings under keys that start with the name, and writes the records
 * with the player's name added to a `.bin` file. Loading goes the other way: a slot's button gives
 * the name, the name gives the count, and the count says which records are read. Failing names,
 * records and writes are checked for what they leave behind.
 */
#include <gtest/gtest.h>

#include "BuildSceneFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "format/binarySerialization.h"
#include "game/editor/ElementTemplates.h"
#include "game/storage/ElementRebuild.h"
#include "support/Process.h"

namespace {

using engine::Vec3;

class BuildingLibrary : public BuildSceneFixture {
protected:
    void SetUp() override { Open(); }

    engine::Settings& settings() { return app->settings(); }
    // The suffix is joined to the name before the path is built, so an empty name gives a file
    // called just `.bin`.
    std::filesystem::path File(const std::string& name) { return dir.path() / (name + ".bin"); }
    // Reads the file back through the game's own serializer. Entries are optional values, which is
    // why the tests write `records[0]->size()`.
    format::StringArray Records(const std::string& name) {
        return format::binarySerialization::ReadFromBinaryFile<format::StringArray>(
            File(name).string());
    }
    // The caption sits on a child entity called "Text", not on the button's own entity.
    std::string Label(engine::Entity& button) {
        return button.transform().Find("Text")->entity().GetComponent<engine::Text>()->text;
    }
    std::string DebugText() { return Panel("debugText")->GetComponent<engine::Text>()->text; }
};

TEST_F(BuildingLibrary, ATowerIsStoredAsSettingsAndAsItsFile) {
    Place(Vec3(1, 0.5f, -2));
    Place(Vec3(1, 1.5f, -2), "2");
    // A turned element records the extent of its turned shape, not its scale.
    Place(Vec3(0, 0.5f, 0), "3", Vec3(2, 1, 1), 90.0f);
    library->save();
    ASSERT_TRUE(Shown("SavePanel"));
    Save("Tower");

    EXPECT_EQ(settings().GetString("Building0"), "Tower");
    EXPECT_EQ(settings().GetInt("TowerelementNumber"), 3);
    // Nine pieces: name, element index, position x, y, z, extent x, y, z, and material. This one
    // is a 1 x 1 x 1 box at (1, 0.5, -2).
    EXPECT_EQ(settings().GetString("Towerelement0"), "Tower|element0|1|0.5|-2|1|1|1|1 (Instance)");
    EXPECT_EQ(settings().GetString("Towerelement1"), "Tower|element1|1|1.5|-2|1|1|1|2 (Instance)");
    // Placed as 2 x 1 x 1 and turned by 90 degrees, the box reaches 1 along x and 2 along z, so
    // the extent is stored as 1|1|2.
    EXPECT_EQ(settings().GetString("Towerelement2"), "Tower|element2|0|0.5|0|1|1|2|3 (Instance)");

    // The file form carries the player's name from the game services.
    const format::StringArray records = Records("Tower");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], "Tower|element0|1|0.5|-2|1|1|1|1 (Instance)|Player1");
    EXPECT_EQ(records[0]->size(), 50u);
    EXPECT_EQ(library->elementInfoArray, records);
    EXPECT_FALSE(Shown("SavePanel"));
    EXPECT_FALSE(Shown("LoadPanel"));
    EXPECT_EQ(DebugText(), "");
}

TEST_F(BuildingLibrary, OneElementMakesTheEightyThreeByteFile) {
    Place(Vec3(1, 0.5f, -2));
    Save("Tower");
    // An array without records takes 27 bytes, as the next test shows. The single record adds its
    // 50 characters and 6 bytes of framing around them: 27 + 56 = 83.
    EXPECT_EQ(std::filesystem::file_size(File("Tower")), 83u);
}

TEST_F(BuildingLibrary, AnEmptyNameAndAnEmptyBuildingStillSave) {
    // With an empty name the keys lose their prefix and become plain `elementNumber` and
    // `element0`.
    Save("");
    EXPECT_EQ(settings().GetString("Building0"), "");
    // HasKey tells a slot that holds an empty name from one that was never written; the string
    // alone could not.
    EXPECT_TRUE(settings().HasKey("Building0"));
    EXPECT_TRUE(settings().HasKey("elementNumber"));
    EXPECT_EQ(settings().GetInt("elementNumber"), 0);
    EXPECT_EQ(std::filesystem::file_size(File("")), 27u);

    Place(Vec3(0, 0.5f, 0));
    Save("");
    EXPECT_EQ(settings().GetString("element0"), "|element0|0|0.5|0|1|1|1|1 (Instance)");
    EXPECT_EQ(settings().GetString("Building1"), "");
}

TEST_F(BuildingLibrary, ASecondSaveUnderOneNameTakesASecondSlotAndLoadsTheNewCount) {
    Place(Vec3(0, 0.5f, 0));
    Place(Vec3(0, 1.5f, 0));
    Place(Vec3(0, 2.5f, 0));
    Save("Tower");
    for (engine::Entity* e : app->FindAllWithTag("placed")) engine::Destroy(*e);
    // The step lets the destruction take effect, so the second save counts one element and not
    // four.
    app->StepFrame();
    Place(Vec3(3, 0.5f, 3));
    Save("Tower");

    EXPECT_EQ(settings().GetString("Building0"), "Tower");
    EXPECT_EQ(settings().GetString("Building1"), "Tower");
    // The count is what bounds a load. The first save's element1 and element2 are still stored,
    // and a loader that went on while keys exist would bring back three boxes instead of one.
    EXPECT_EQ(settings().GetInt("TowerelementNumber"), 1);
    EXPECT_EQ(settings().GetString("Towerelement0"), "Tower|element0|3|0.5|3|1|1|1|1 (Instance)");
    EXPECT_TRUE(settings().HasKey("Towerelement2"));  // left from the larger save

    engine::Text label;
    label.text = "Tower";
    // The name is taken from the text passed in, so a Text that belongs to no entity is enough to
    // start a load.
    library->loadButton(label);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0]->transform().position(), Vec3(3, 0.5f, 3));
}

TEST_F(BuildingLibrary, TheLoadPanelListsTheSlotsAndAPressLoadsThatBuilding) {
    // Slots 0 and 3 taken, the rest free: the gap stays empty.
    settings().SetString("Building0", "Hut");
    settings().SetString("Building3", "Tower");
    settings().SetInt("TowerelementNumber", 2);
    settings().SetString("Towerelement0", "Tower|element0|1|0.5|-2|1|1|1|1 (Instance)");
    settings().SetString("Towerelement1", "Tower|element1|1|1.5|-2|1|1|1|2 (Instance)");
    library->load();
    library->load();  // a second press replaces the buttons
    // The first press's buttons are gone only after a frame; counted earlier, they could still be
    // found beside the new ones.
    app->StepFrame();
    EXPECT_TRUE(Shown("LoadPanel"));

    std::vector<engine::Entity*> buttons = app->FindAllWithTag("buildingButton");
    ASSERT_EQ(buttons.size(), 2u);
    engine::Entity* tower = app->Find("Building3");
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(Label(*tower), "Tower");
    EXPECT_EQ(&tower->transform().parent()->entity(), Panel("LoadPanel"));
    // The row follows the slot number, not the order in the list: 30 units a slot from -75, so
    // slot 3 stands at -75 - 3 * 30 = -165, although it is the second button.
    EXPECT_EQ(tower->GetComponent<engine::RectTransform>()->anchoredPosition,
              engine::Vec2(0, -165));
    EXPECT_EQ(app->Find("Building0")->GetComponent<engine::RectTransform>()->anchoredPosition,
              engine::Vec2(0, -75));

    tower->GetComponent<engine::Button>()->Click();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1]->transform().position(), Vec3(1, 1.5f, -2));
    // The record says "2 (Instance)"; the suffix is dropped to find the shared material "2".
    EXPECT_EQ(Boxes()[1]->GetComponent<engine::MeshRenderer>()->sharedMaterial()->name(), "2");
    EXPECT_FALSE(Shown("LoadPanel"));
}

// Record 0 is good and record 1 has "oops" for its y, so a loader that built as it read would
// leave one box behind. The good record 2 must not be built either.
TEST_F(BuildingLibrary, ALoadThatFailsLeavesTheSceneAsItWasAndThePanelOpen) {
    settings().SetString("Building0", "Bad");
    settings().SetInt("BadelementNumber", 3);
    settings().SetString("Badelement0", "Bad|element0|0|0.5|0|1|1|1|1 (Instance)");
    settings().SetString("Badelement1", "Bad|element1|0|oops|0|1|1|1|1 (Instance)");
    settings().SetString("Badelement2", "Bad|element2|0|2.5|0|1|1|1|1 (Instance)");
    library->load();
    // Counted after load(), because the buttons it makes are entities too.
    const std::size_t entities = app->activeScene().entities().size();
    app->Find("Building0")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(Boxes().size(), 0u);
    EXPECT_EQ(app->activeScene().entities().size(), entities);
    EXPECT_TRUE(Shown("LoadPanel"));
    EXPECT_TRUE(engine::Log::Contains("was not loaded: record 1"));
}

// Without a free slot the building is missing from the load list, yet no older name is pushed out,
// and its count, records and file are written as usual.
TEST_F(BuildingLibrary, TenFullSlotsStillSaveTheBuilding) {
    for (int slot = 0; slot < 10; ++slot)
        settings().SetString("Building" + std::to_string(slot), "Old" + std::to_string(slot));
    Place(Vec3(0, 0.5f, 0));
    Save("Eleventh");
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(settings().GetString("Building" + std::to_string(slot)),
                  "Old" + std::to_string(slot));
    EXPECT_EQ(settings().GetInt("EleventhelementNumber"), 1);
    EXPECT_EQ(Records("Eleventh").size(), 1u);
    EXPECT_TRUE(engine::Log::Contains("downloading and writing to disk"));
}

TEST_F(BuildingLibrary, NamesThatCannotBeStoredAreToldOnTheDebugText) {
    Place(Vec3(0, 0.5f, 0));
    // The panel is opened first, so that finding it shown after each refusal proves the refusal
    // left it open.
    library->save();

    // Refused before anything is saved: a "|" would shift every piece of the records, a '"'
    // is escaped in the upload's file name, and the rest name the game's own files.
    const std::pair<const char*, const char*> refused[] = {
        {"My|House", "\"|\""},
        {"say \"hi\"", "'\"'"},
        {"buildingNameList", "game's own files"},
        {"BuildingNameLIST", "game's own files"},
        {".tmp-abc", "game's own files"},
    };
    for (const auto& [name, why] : refused) {
        SCOPED_TRACE(name);
        Save(name);
        EXPECT_NE(DebugText().find(why), std::string::npos) << DebugText();
        EXPECT_NE(DebugText().find("nothing was saved"), std::string::npos) << DebugText();
        // Still true on every pass, since no refused name may take the first slot.
        EXPECT_FALSE(settings().HasKey("Building0"));
        EXPECT_FALSE(settings().HasKey(std::string(name) + "elementNumber"));
        EXPECT_TRUE(Shown("SavePanel"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "buildingNameList.bin"));

    // A name the file cannot take: the settings are kept and the message shown.
    for (const char* name : {"a/b", "..", "c\\d"}) {
        SCOPED_TRACE(name);
        Save(name);
        EXPECT_NE(DebugText().find("outside the data folder"), std::string::npos) << DebugText();
        // Unlike the names above, these get as far as the settings, so each of the three also uses
        // up a slot.
        EXPECT_EQ(settings().GetInt(std::string(name) + "elementNumber"), 1);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "a"));
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "..bin"));

    // A file write that fails: its message, and the rest of the save goes on.
    std::filesystem::create_directory(dir.path() / "Busy.bin");
    // A directory already stands where the file should go, which makes the write fail.
    Save("Busy");
    EXPECT_NE(DebugText().find("Busy.bin"), std::string::npos) << DebugText();
    EXPECT_EQ(settings().GetInt("BusyelementNumber"), 1);
    // Slots 0 to 2 went to "a/b", ".." and "c\d", so Busy gets the fourth.
    EXPECT_EQ(settings().GetString("Building3"), "Busy");
    EXPECT_FALSE(Shown("SavePanel"));
    // Nor is the folder sent as the building.
    ASSERT_TRUE(StepUntil([] { return engine::Log::Contains("\"Busy\" is not uploaded"); }));
    EXPECT_TRUE(engine::Log::Contains("Busy.bin is not a file"));
}

TEST_F(BuildingLibrary, EveryTemplateTurnedComesBackAsItWasSaved) {
    const std::vector<engine::Entity*> saved = PlaceEveryTemplateTurned();
    ASSERT_EQ(saved.size(), 6u);
    Save("Shapes");
    // An element of an older file, in a scene that has the templates: still a box.
    settings().SetString("Shapeselement6", "Shapes|element6|9|0.5|9|1|1|1|2 (Instance)");
    // The count has to grow with the added record, or the load would stop after element5.
    settings().SetInt("ShapeselementNumber", 7);

    auto compare = [&](const char* how) {
        SCOPED_TRACE(how);
        const std::vector<engine::Entity*> loaded = Rebuilt();
        ASSERT_EQ(loaded.size(), saved.size() + 1);
        ExpectAsSaved(saved, loaded);
        // Elements come back in record order, so the older record, added last, is at the back. It
        // names no template and becomes a plain "Cube".
        engine::Entity& old = *loaded.back();
        EXPECT_EQ(old.name(), "Cube");
        EXPECT_EQ(old.transform().localScale(), Vec3(1.0f));
        // Cleared so that the second round finds its own seven elements and none of this round's.
        for (engine::Entity* e : loaded) engine::Destroy(*e);
        app->StepFrame();
    };

    // From the library's stored settings.
    library->load();
    app->StepFrame();
    app->Find("Building0")->GetComponent<engine::Button>()->Click();
    app->StepFrame();
    compare("from the stored settings");

    // From the building file, as a shared building is loaded, with the older record added.
    format::StringArray records = Records("Shapes");
    ASSERT_EQ(records.size(), saved.size());
    records.push_back("Shapes|element6|9|0.5|9|1|1|1|2 (Instance)|Player1");
    for (engine::Entity* e : saved) e->SetTag("Untagged");
    EXPECT_EQ(game::ElementRebuild::Building(records), "");
    app->StepFrame();
    compare("from the file");

    // A stranger's record naming a template that is no building element (a cell of the grid,
    // a button of the library's list) or out of range comes back as the box it records.
    for (const char* shape : {"|cell|1|1|1|1|0|0|0", "|buildingListButton|1|1|1|1|0|0|0",
                              "|cube|0|1|1|1|0|0|0", "|cube|1|1|1|0|0|0|0"}) {
        SCOPED_TRACE(shape);
        // The pieces after the player are template name, scale x, y, z and rotation with w first.
        // The last two shapes have a zero x scale and an all-zero rotation; the box then takes the
        // 1|2|1 extent from the front of the record.
        engine::Entity& e =
            game::ElementRebuild::Record(std::string("S|element0|3|0.5|3|1|2|1|1|P") + shape);
        EXPECT_EQ(e.name(), "Cube");
        EXPECT_EQ(e.transform().localScale(), Vec3(1, 2, 1));
        EXPECT_EQ(e.tag(), "Untagged");
    }
}

}  // namespace
