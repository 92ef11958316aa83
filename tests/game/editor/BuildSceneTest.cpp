// The whole "Build Scene" of the game, reached from the menu as a run goes.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/setup/PlatformSetup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextField.h"
#include "game/core/GameManager.h"
#include "game/editor/UIHandler.h"
#include "game/scenes/BuildList.h"
#include "support/AppTest.h"

namespace {

class BuildScene : public tests::support::AppTest {
protected:
    BuildScene() {
        game::GameManager::ResetClassState();
        game::UIHandler::ResetClassState();
        engine::AddPlatform(*app);
        game::RegisterScenes(*app);
        finger = std::make_unique<engine::ScriptedInput>(*app->GetSystem<engine::Input>());
        app->LoadScene(0);
        EXPECT_TRUE(app->RunUntil([&] { return app->activeScene().name() == "Menu"; }, 600));
    }
    void OpenEditor() {
        app->LoadScene("Build Scene");
        app->RunFrames(3);
    }
    bool Shown(const char* name) { return app->Find(name) != nullptr; }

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
    EXPECT_EQ(app->FindAllWithTag("fundamental").size(), 121u);
    // What the storage code binds is there, hidden with its panel.
    EXPECT_EQ(game::UIHandler::savePanel->name(), "SavePanel");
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
        game::GameManager::Instance()->SetController(c.type);
        OpenEditor();
        EXPECT_EQ(Shown("LeftButton"), c.arrows);
        EXPECT_EQ(Shown("DownButton"), c.arrows);
        EXPECT_EQ(Shown("Joystick"), c.joystick);
        // Holding the control turns the camera about the grid.
        const char* control = c.arrows ? "LeftButton" : "Joystick";
        engine::Vec2 at = app->Find(control)->GetComponent<engine::RectTransform>()->WorldCenter();
        const engine::Vec3 before = engine::Camera::main()->transform().position();
        finger->Press(c.joystick ? at + engine::Vec2(60.0f, 0.0f) : at);
        app->RunFrames(30);
        finger->Release();
        app->StepFrame();
        EXPECT_GT(glm::length(engine::Camera::main()->transform().position() - before), 0.5f)
            << control;
    }
}

}  // namespace
