// The whole "Build Scene" of the game, reached from the menu as a run goes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Overlap.h"
#include "engine/core/App.h"
#include "engine/drive/DriveTargets.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/setup/PlatformSetup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "game/core/GameManager.h"
#include "game/editor/UIHandler.h"
#include "game/scenes/BuildList.h"
#include "game/storage/saveBuilding.h"
#include "support/AppTest.h"

namespace {

// Brings the full game up to its menu before each test. Input goes through the scripted finger
// into the app's Input system, so a tap has to find its button on the screen as a player's would.
class BuildScene : public tests::support::AppTest {
protected:
    BuildScene() {
        // Class-wide state outlives a single test in the same process, so it is cleared before any
        // scene loads.
        game::GameManager::ResetClassState();
        game::UIHandler::ResetClassState();
        engine::AddPlatform(*app);
        game::RegisterScenes(*app);
        // The Input system is dereferenced here, so AddPlatform has to run before this line.
        finger = std::make_unique<engine::ScriptedInput>(*app->GetSystem<engine::Input>());
        app->LoadScene(0);
        // The limit of 600 frames turns a start that never reaches the menu into a failure instead
        // of a hang.
        EXPECT_TRUE(app->RunUntil([&] { return app->activeScene().name() == "Menu"; }, 600));
    }
    // Also used to come back later in a test: loading the scene anew gives an empty grid and shows
    // the instructions again.
    void OpenEditor() {
        app->LoadScene("Build Scene");
        app->RunFrames(3);
    }
    // Find passes over hidden entities, so this is false both for a hidden entity and for one that
    // does not exist.
    bool Shown(const char* name) { return app->Find(name) != nullptr; }
    // Press and release fall in separate frames, and two more frames let the effects of the tap
    // settle. A failed ASSERT leaves this helper but not the test that called it.
    void Tap(const char* name) {
        std::string why;
        std::optional<engine::Vec2> at = engine::drive::TapPoint(*app, name, why);
        ASSERT_TRUE(at) << why;
        finger->Press(*at);
        app->StepFrame();
        finger->Release(*at);
        app->RunFrames(2);
    }
    // Saves the building under `name` as the player does, sharing it with a port where nothing
    // answers.
    void SaveAs(const char* name) {
        auto* library = app->FindFirst<game::saveBuilding>();
        ASSERT_NE(library, nullptr);
        // All three addresses are replaced before the first tap, so neither the save nor a list
        // request can reach a real server.
        library->uploadURL = library->downloadURL = library->nameListURL = "http://127.0.0.1:9/";
        Tap("OpenSaveButton");
        // Tapping the field comes before typing so that it receives the text; the frame after Type
        // lets the text arrive before Save is tapped.
        Tap("BuildingSaveName");
        finger->Type(name);
        app->StepFrame();
        Tap("SaveButton");
    }

    // As a member of the derived class it is destroyed before the app, whose Input system it was
    // built on.
    std::unique_ptr<engine::ScriptedInput> finger;
};

TEST_F(BuildScene, OpensWithItsPanelsInPlaceAndTheStoragePanelsHidden) {
    OpenEditor();
    for (const char* shown :
         {"ScrollView", "CubeButton", "TriangleButton", "TriangleLongButton", "RectangleButton",
          "CylinderButton", "CylinderLongButton", "FinishButton", "Place", "MenuButton",
          "InstructionPanel", "InstructionCloseButton", "DontShowAgainButton", "OpenSaveButton",
          "OpenLoadButton", "OnlineButton"})
        EXPECT_TRUE(Shown(shown)) << shown;
    // The save panel's own Save button hides with its panel.
    for (const char* hidden : {"SavePanel", "LoadPanel", "Building List", "LoadingAnimPanel2",
                               "bonba", "Cylinder", "Crosshair", "PowerBar", "SaveButton"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    // The grid is 11 by 11 cells.
    EXPECT_EQ(app->FindAllWithTag("fundamental").size(), 121u);
    // What the storage code binds is there, hidden with its panel.
    EXPECT_EQ(game::UIHandler::savePanel->name(), "SavePanel");
    // The field is hidden with its panel and Find would miss it, so the scene's whole entity list
    // is searched.
    engine::Entity* name = nullptr;
    for (const auto& e : app->activeScene().entities())
        if (e->name() == "BuildingSaveName") name = e.get();
    ASSERT_NE(name, nullptr);
    EXPECT_NE(name->GetComponent<engine::TextField>(), nullptr);
}

TEST_F(BuildScene, TheCameraControlsAreTheOnesThePlayerChose) {
    struct Case {
        game::ControllerType type;
        bool arrows, joystick;
    } cases[] = {{game::ControllerType::Analog, true, false},
                 {game::ControllerType::Joystick, false, true}};
    for (const Case& c : cases) {
        // The choice is made before the scene opens, and the scene is opened anew for each case,
        // so that it comes up with the matching controls.
        game::GameManager::Instance()->SetController(c.type);
        OpenEditor();
        EXPECT_EQ(Shown("LeftButton"), c.arrows);
        EXPECT_EQ(Shown("DownButton"), c.arrows);
        EXPECT_EQ(Shown("Joystick"), c.joystick);
        // Holding the control turns the camera about the grid.
        const char* control = c.arrows ? "LeftButton" : "Joystick";
        engine::Vec2 at = app->Find(control)->GetComponent<engine::RectTransform>()->WorldCenter();
        const engine::Vec3 before = engine::Camera::main()->transform().position();
        // The joystick is pressed 60 units to the right of its centre to deflect it, while the
        // arrow is pressed at its centre.
        finger->Press(c.joystick ? at + engine::Vec2(60.0f, 0.0f) : at);
        app->RunFrames(30);
        finger->Release();
        app->StepFrame();
        // After 30 held frames the camera must have moved by more than half a unit, which tells a
        // real turn from rounding.
        EXPECT_GT(glm::length(engine::Camera::main()->transform().position() - before), 0.5f)
            << control;
    }
}

TEST_F(BuildScene, TheWholeGridShowsInThePartOfTheScreenThePanelsLeaveOnEveryShape) {
    struct Shape {
        int width, height;
    } shapes[] = {{1280, 720}, {2400, 1080}, {1024, 768}, {2960, 1440}, {720, 1280}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        // The size is set before the scene opens, so the camera and the panels start out with this
        // shape.
        app->screen().width = shape.width;
        app->screen().height = shape.height;
        OpenEditor();
        // The instructions lie over the grid until closed and would count as cover. Find gives
        // null when the panel is not shown, hence the test.
        if (engine::Entity* instructions = app->Find("InstructionPanel"))
            instructions->SetActive(false);
        app->StepFrame();
        const engine::Camera& camera = *engine::Camera::main();
        const auto& events = *app->GetSystem<engine::EventSystem>();
        int covered = 0, off = 0;
        for (engine::Entity* cell : app->FindAllWithTag("fundamental")) {
            const engine::Bounds b = cell->GetComponent<engine::MeshRenderer>()->bounds();
            for (float dx : {-1.0f, 1.0f})
                for (float dz : {-1.0f, 1.0f}) {
                    // The y factor of 1 picks the top face, so four corners are taken per cell, 4
                    // * 121 = 484 for each shape.
                    const engine::Vec3 corner = b.center + engine::Vec3(dx, 1.0f, dz) * b.extents;
                    const engine::Vec3 s = camera.WorldToScreenPoint(corner);
                    // A depth of 0 or less means the corner is not in front of the camera, where
                    // its x and y would mean nothing. A corner counted as off is not tested for
                    // cover.
                    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > float(shape.width) ||
                        s.y > float(shape.height))
                        ++off;
                    else if (events.RaycastTop({s.x, s.y}))
                        ++covered;
                }
        }
        EXPECT_EQ(off, 0) << "cell corners off the screen";
        EXPECT_EQ(covered, 0) << "cell corners under a panel or a button";
    }
}

TEST_F(BuildScene, UndoTakesBackTheLastElementAndGoesAtTheFinish) {
    OpenEditor();
    Tap("InstructionCloseButton");
    Tap("CubeButton");
    // The second tap fixes the first cube and floats another, which Place then fixes; that makes
    // the two placed elements.
    Tap("CubeButton");
    Tap("Place");
    ASSERT_EQ(app->FindAllWithTag("placed").size(), 2u);
    Tap("UndoButton");
    EXPECT_EQ(app->FindAllWithTag("placed").size(), 1u);
    // The finish takes the button away but leaves the remaining element standing.
    Tap("FinishButton");
    EXPECT_FALSE(Shown("UndoButton"));
    EXPECT_EQ(app->FindAllWithTag("placed").size(), 1u);
}

TEST_F(BuildScene, LeavingWithAnUnsavedBuildingAsksFirst) {
    OpenEditor();
    Tap("InstructionCloseButton");
    Tap("MenuButton");  // nothing built: straight out
    app->RunFrames(2);
    ASSERT_EQ(app->activeScene().name(), "Menu");

    OpenEditor();
    Tap("InstructionCloseButton");
    // One cube that still floats is already enough to count as an unsaved building.
    Tap("CubeButton");
    // Escape is a phone's Back, which does what Menu does.
    for (const char* way : {"MenuButton", "PaletteButton", "Escape"}) {
        if (std::string_view(way) == "Escape") {
            // The key goes down and up in separate frames, with the same two frames of settling as
            // in Tap.
            finger->KeyDown(engine::Key::Escape);
            app->StepFrame();
            finger->KeyUp(engine::Key::Escape);
            app->RunFrames(2);
        } else {
            Tap(way);
        }
        EXPECT_EQ(app->activeScene().name(), "Build Scene") << way;
        ASSERT_TRUE(Shown("LeavePanel")) << way;
        EXPECT_EQ(app->Find("LeaveTitle")->GetComponent<engine::Text>()->text,
                  "Leave without saving?");
        Tap("LeaveCancelButton");
        EXPECT_FALSE(Shown("LeavePanel"));
        // The cube is still tagged as floating, so cancelling has neither fixed nor removed it,
        // and the next way out starts from the same state.
        EXPECT_EQ(app->FindAllWithTag("notPlaced").size(), 1u) << "staying keeps the building";
    }

    // Saved, nothing is asked.
    Tap("Place");
    SaveAs("Tower");
    Tap("PaletteButton");
    EXPECT_FALSE(Shown("LeavePanel"));
    app->RunFrames(2);
    EXPECT_EQ(app->activeScene().name(), "Palette Editor");

    // A change after the save asks again, and Leave leaves.
    OpenEditor();
    Tap("InstructionCloseButton");
    Tap("CubeButton");
    Tap("MenuButton");
    ASSERT_TRUE(Shown("LeavePanel"));
    Tap("LeaveConfirmButton");
    app->RunFrames(2);
    EXPECT_EQ(app->activeScene().name(), "Menu");
}

// A loaded building's elements keep the tag the rebuild gives them, yet a new element appears
// beside them, one floating where they come is fixed above them, and the finger stacks onto
// their tops.
TEST_F(BuildScene, NewElementsStandOnALoadedBuildingAndNeverEnterIt) {
    using tests::editor::Box;
    OpenEditor();
    Tap("InstructionCloseButton");
    // Each tap fixes the element before it, and Place fixes the last, so four elements are saved.
    for (const char* kind : {"CubeButton", "CubeButton", "RectangleButton", "CylinderLongButton"})
        Tap(kind);
    Tap("Place");
    SaveAs("Tower");

    OpenEditor();  // a later visit, on an empty grid
    Tap("InstructionCloseButton");
    Tap("CubeButton");  // floating on the cell where the building's first element comes
    Tap("OpenLoadButton");
    Tap("Building0");
    std::vector<engine::Entity*> loaded;
    // The tag cannot pick out loaded elements, so their Rigidbody does. Entities already destroyed
    // may still be in the list and are skipped.
    for (const auto& e : app->activeScene().entities())
        if (!e->IsDestroyed() && e->GetComponent<engine::Rigidbody>()) loaded.push_back(e.get());
    ASSERT_EQ(loaded.size(), 4u);
    std::vector<engine::Vec3> before;
    for (engine::Entity* e : loaded) {
        EXPECT_EQ(e->tag(), "Untagged");
        before.push_back(e->transform().position());
    }
    Tap("CubeButton");
    Tap("CubeButton");
    // A second of frames gives the physics time to push apart anything that was put inside
    // something else; such a push would show in the positions compared below.
    app->RunFrames(60);
    std::vector<engine::Entity*> all = loaded;
    for (const char* tag : {"placed", "notPlaced"})
        for (engine::Entity* e : app->FindAllWithTag(tag)) all.push_back(e);
    // Four loaded elements, the cube that floated before the load, and the two created after it.
    ASSERT_EQ(all.size(), 7u);
    const auto [depth, pair] = tests::editor::DeepestOverlap(all);
    EXPECT_LE(depth, 0.01f) << pair;
    for (std::size_t i = 0; i < loaded.size(); ++i)
        EXPECT_LT(glm::length(loaded[i]->transform().position() - before[i]), 0.05f)
            << loaded[i]->name() << " was pushed";

    for (engine::Entity* below : loaded) {
        SCOPED_TRACE(below->name());
        const engine::Bounds b = Box(*below);
        // Aims at the centre of the element's top face, projected to the screen, so that the ray
        // from the finger meets that face.
        const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(
            engine::Vec3(b.center.x, b.max().y, b.center.z));
        finger->Press({s.x, s.y});
        app->StepFrame();
        finger->Release({s.x, s.y});
        app->StepFrame();
        // The newest cube is the one still floating, and it follows the finger from element to
        // element through the loop.
        const engine::Bounds top = Box(*app->FindWithTag("notPlaced"));
        EXPECT_NEAR(top.min().y, b.max().y, 1e-4f) << "on its top";
        // Axes 0 and 2 are x and z. The cube's centre has to lie within the footprint but need not
        // match its centre.
        for (int axis : {0, 2}) {
            EXPECT_GT(top.center[axis], b.min()[axis]) << "over it";
            EXPECT_LT(top.center[axis], b.max()[axis]) << "over it";
        }
    }
}

}  // namespace
