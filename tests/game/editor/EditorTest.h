#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/gui/GuiSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/AddPhysics.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystems.h"
#include "engine/ui/WidgetFactory.h"
#include "game/editor/ElementTemplates.h"
#include "game/editor/UIHandler.h"
#include "game/editor/cellBG.h"
#include "game/editor/createCube.h"
#include "game/editor/finish.h"
#include "game/editor/instructionPanelPref.h"
#include "game/editor/objectCreationFromPanel.h"
#include "game/editor/placeCube.h"
#include "support/AppTest.h"

// A small grid editor: the element templates of the content, the grid, the creation, place,
// finish and panel behaviours, the seven panels UIHandler looks for, a "Place" button, a
// button "Over" in front of a cell, a ground under the grid, and a camera above the grid's front
// edge looking down at it. Each test reaches the first frame with a fresh run's class-wide state.
class EditorTest : public tests::support::AppTest {
protected:
    static constexpr const char* kPanels[] = {
        "ScrollView", "SavePanel",     "LoadPanel",        "bonba",
        "Cylinder",   "Building List", "LoadingAnimPanel2"};

    EditorTest() {
        game::UIHandler::ResetClassState();
        game::cellBG::cellNumber = 11;
        AddSystems();
    }
    // A new run of the game on the same data folder.
    void RestartGame() {
        finger.reset();
        Restart();
        AddSystems();
    }
    void AddSystems() {
        engine::AddInputAndUiSystems(*app);
        engine::AddPhysics(*app);
        engine::AddGuiSystem(*app);
        for (const char* m : {"1", "2", "3"})
            app->resources().Add(std::make_shared<engine::Material>(m));
        finger = std::make_unique<engine::ScriptedInput>(*app->GetSystem<engine::Input>());
    }

    // Builds the editor (leaving out the named entities in `without`) and runs its first frame.
    void Open(const std::vector<std::string>& without = {}) {
        app->AddScene("Editor", [this, without](engine::Scene& scene) { Build(scene, without); });
        app->LoadScene(0);
        app->StepFrame();
    }
    // The same scene again, as a later visit.
    void Reopen() {
        app->LoadScene(0);
        app->StepFrame();
    }

    void Build(engine::Scene& scene, const std::vector<std::string>& without) {
        auto skip = [&](const std::string& n) {
            return std::find(without.begin(), without.end(), n) != without.end();
        };
        game::ElementTemplates::Create(
            game::ElementTemplates::Read(game::ElementTemplates::DefaultPath()));
        engine::Entity& camera = scene.CreateEntity(engine::Camera::kMainName);
        camera.transform().SetPosition({0.6f, 9.0f, -7.0f});
        camera.transform().LookAt({0.6f, 0.0f, 1.5f});
        camera.AddComponent<engine::Camera>();
        scene.CreateEntity("Grid").AddComponent<game::cellBG>();
        engine::Entity& ground = scene.CreateEntity("Land");  // under the grid, not a cell
        ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<engine::BoxCollider>(engine::Vec3(30.0f, 1.0f, 30.0f));
        engine::Entity& controller = scene.CreateEntity("BuildController");
        cubes = &controller.AddComponent<game::createCube>();
        panel = &controller.AddComponent<game::objectCreationFromPanel>();
        place = &controller.AddComponent<game::placeCube>();
        finisher = &controller.AddComponent<game::finish>();
        handler = &controller.AddComponent<game::UIHandler>();
        pref = &controller.AddComponent<game::instructionPanelPref>();
        auto& canvas = engine::widgets::CreateCanvas(scene, "Canvas");
        for (const char* name : kPanels)
            if (!skip(name)) engine::widgets::CreatePanel(canvas.transform(), name, {}, {10, 10});
        if (!skip("Place"))
            engine::widgets::CreateButton(canvas.transform(), "Place", "Place", {0, -300},
                                          {100, 50});
        engine::widgets::CreateButton(canvas.transform(), "Over", "Over", {-500, 200}, {120, 120});
        auto& instructions =
            engine::widgets::CreatePanel(canvas.transform(), "InstructionPanel", {}, {10, 10});
        handler->instructionPanel = &instructions;
        pref->instructionsPanel = &instructions;
        finisher->instructionPanel = &instructions;
    }

    // A finger on a world point for a frame, then lifted there.
    void PointAt(engine::Vec3 world) { PointAtScreen(OnScreen(world)); }
    void PointAtScreen(engine::Vec2 p) {
        finger->Press(p);
        app->StepFrame();
        finger->Release(p);
        app->StepFrame();
    }
    static engine::Vec2 OnScreen(engine::Vec3 world) {
        engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    static engine::Vec3 Cell(int a, int i) { return game::cellBG::CellPosition(a, i); }

    engine::Entity* Floating() { return app->FindWithTag("notPlaced"); }
    std::vector<engine::Entity*> Placed() { return app->FindAllWithTag("placed"); }

    std::unique_ptr<engine::ScriptedInput> finger;
    game::createCube* cubes = nullptr;
    game::objectCreationFromPanel* panel = nullptr;
    game::placeCube* place = nullptr;
    game::finish* finisher = nullptr;
    game::UIHandler* handler = nullptr;
    game::instructionPanelPref* pref = nullptr;
};
