#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/GameServices.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/TextField.h"
#include "engine/ui/WidgetFactory.h"
#include "game/core/PublisherSettings.h"
#include "game/editor/ElementTemplates.h"
#include "game/editor/UIHandler.h"
#include "game/storage/BuildingButtonTemplates.h"
#include "game/storage/saveBuilding.h"
#include "support/TempDir.h"

// A small build scene: the name field, the save, load, online list and loading panels, the
// debug label, the button templates, the three element materials and one saveBuilding. The
// server base address points wherever the test says (by default a port where nothing listens).
class BuildSceneFixture : public ::testing::Test {
protected:
    static constexpr const char* kNothingListens = "http://127.0.0.1:9";

    BuildSceneFixture() {
        engine::Log::SetEcho(false);
        engine::Log::ClearCapture();
    }
    ~BuildSceneFixture() override {
        app.reset();
        game::UIHandler::ResetClassState();
        ::unsetenv("TOPPLE_SERVER_BASE_ADDRESS");
        game::PublisherSettings::Reload();
    }

    // A new app on `data` (a player's device), its scene built and its first frame run.
    void Open(const std::string& serverBase = kNothingListens,
              const std::filesystem::path& data = {}) {
        ::setenv("TOPPLE_SERVER_BASE_ADDRESS", serverBase.c_str(), 1);
        game::PublisherSettings::Reload();
        app.reset();
        game::UIHandler::ResetClassState();
        app = std::make_unique<engine::App>(
            engine::AppConfig{.dataDir = (data.empty() ? dir.path() : data).string(), .seed = 1});
        for (const char* m : {"1", "2", "3"})
            app->resources().Add(std::make_shared<engine::Material>(m));
        game::AddBuildingButtonTemplates(*app);
        engine::GameServices::Of(*app).SignIn(userName);
        BuildScene(app->activeScene());
        app->StepFrame();
    }

    void BuildScene(engine::Scene& scene) {
        namespace widgets = engine::widgets;
        using engine::Vec2;
        engine::Entity& canvas = widgets::CreateCanvas(scene, "Canvas");
        auto& t = canvas.transform();
        engine::Entity& savePanel = widgets::CreatePanel(t, "SavePanel", Vec2(0), Vec2(400, 300));
        nameField = widgets::CreateTextField(savePanel.transform(), "BuildingSaveName", "Name",
                                             Vec2(0, 40), Vec2(300, 40), 20)
                        .GetComponent<engine::TextField>();
        engine::Entity& debug = widgets::CreateText(savePanel.transform(), "debugText", "",
                                                    Vec2(0, -40), Vec2(380, 60));
        engine::Entity& loadPanel = widgets::CreatePanel(t, "LoadPanel", Vec2(0), Vec2(400, 400));
        engine::Entity& list = widgets::CreatePanel(t, "Building List", Vec2(0), Vec2(240, 400));
        engine::Entity& content =
            widgets::CreatePanel(list.transform(), "Content", Vec2(0), Vec2(220, 400));
        engine::Entity& spinner =
            widgets::CreateImage(list.transform(), "LoadingAnim", Vec2(0), Vec2(64, 64));
        engine::Entity& message =
            widgets::CreateText(list.transform(), "OnlineListMessage", "", Vec2(0), Vec2(220, 40));
        engine::Entity& loading =
            widgets::CreatePanel(t, "LoadingAnimPanel2", Vec2(0), Vec2(1280, 720));
        engine::Entity& result =
            widgets::CreateText(t, "SaveResult", "", Vec2(0, 300), Vec2(600, 40));
        spinner.SetActive(false);
        // The editor's panel registry finds these by name and hides the panels.
        for (const char* other : {"ScrollView", "bonba", "Cylinder"})
            widgets::CreatePanel(t, other, Vec2(0), Vec2(10, 10));
        scene.CreateEntity("BuildController").AddComponent<game::UIHandler>();

        library = &scene.CreateEntity("saveBuilding").AddComponent<game::saveBuilding>();
        library->debugText = &debug;
        library->buildingListElementPanel = &content;
        library->loadingAnim = &spinner;
        library->panels = {&savePanel, &loadPanel, &list, &loading};
        library->saveResult = &result;
        library->onlineListMessage = &message;
    }

    // A placed element: a unit cube scaled and turned, with material 1, 2 or 3.
    engine::Entity& Place(engine::Vec3 position, const char* material = "1",
                          engine::Vec3 scale = engine::Vec3(1.0f), float turnY = 0.0f) {
        engine::Entity& e = engine::CreatePrimitive(engine::PrimitiveType::Cube, "cube(Clone)");
        e.SetTag("placed");
        e.transform().SetPosition(position);
        e.transform().SetLocalScale(scale);
        e.transform().SetEulerAngles(engine::Vec3(0.0f, turnY, 0.0f));
        e.GetComponent<engine::MeshRenderer>()->SetMaterial(
            app->resources().Load<engine::Material>(material));
        return e;
    }

    // One element of each of the editor's six templates in a row, each turned a quarter further
    // about y than the one before, tagged "placed" and wearing its material.
    std::vector<engine::Entity*> PlaceEveryTemplateTurned() {
        game::ElementTemplates::Create(
            game::ElementTemplates::Read(game::ElementTemplates::DefaultPath()));
        std::vector<engine::Entity*> placed;
        float x = -5.0f;
        for (const char* kind :
             {"cube", "Triangle", "TriangleLong", "Rectangle", "CylinderElement", "CylinderLong"}) {
            const engine::Entity* original = app->resources().LoadTemplate(kind);
            EXPECT_NE(original, nullptr) << kind;
            if (!original) continue;
            const engine::Quat turn =
                engine::Euler(engine::Vec3(0.0f, 90.0f * float(placed.size()), 0.0f)) *
                original->transform().rotation();
            engine::Entity& e = app->Instantiate(*original, engine::Vec3(x, 0.75f, 1.5f), turn);
            if (std::string(kind) == "Triangle")
                e.transform().SetLocalScale({0.714f, 1.4375f, 0.833f});
            e.SetTag("placed");
            placed.push_back(&e);
            x += 2.0f;
        }
        app->StepFrame();  // the elements wear their materials
        return placed;
    }
    // What the rebuild made: the entities with a rigid body, in the order made.
    std::vector<engine::Entity*> Rebuilt() const {
        std::vector<engine::Entity*> rebuilt;
        for (const auto& e : app->activeScene().entities())
            if (!e->IsDestroyed() && e->GetComponent<engine::Rigidbody>())
                rebuilt.push_back(e.get());
        return rebuilt;
    }
    // The first of `rebuilt` are `saved` element for element: the same template (by name),
    // position, turn, scale, drawn size and material, and none floats under the pointer.
    static void ExpectAsSaved(const std::vector<engine::Entity*>& saved,
                              const std::vector<engine::Entity*>& rebuilt) {
        ASSERT_GE(rebuilt.size(), saved.size());
        for (std::size_t i = 0; i < saved.size(); ++i) {
            const engine::Entity &a = *saved[i], &b = *rebuilt[i];
            SCOPED_TRACE(a.name());
            EXPECT_EQ(b.name(), a.name());
            EXPECT_LT(glm::length(b.transform().position() - a.transform().position()), 1e-5f);
            EXPECT_LT(glm::length(b.transform().localScale() - a.transform().localScale()), 1e-5f);
            EXPECT_GT(std::abs(glm::dot(b.transform().rotation(), a.transform().rotation())),
                      1.0f - 1e-6f);
            const engine::Bounds ba = a.GetComponent<engine::MeshRenderer>()->bounds(),
                                 bb = b.GetComponent<engine::MeshRenderer>()->bounds();
            EXPECT_LT(glm::length(bb.size() - ba.size()), 1e-4f);
            const std::string worn =
                a.GetComponent<engine::MeshRenderer>()->sharedMaterial()->name();
            EXPECT_EQ(b.GetComponent<engine::MeshRenderer>()->sharedMaterial()->name(),
                      worn.substr(0, worn.find(' ')));
            EXPECT_NE(b.tag(), "notPlaced") << "it does not float under the pointer";
        }
    }

    // As the player does it: open the save panel, type the name, press Save.
    void Save(const std::string& name) {
        library->save();
        nameField->SetText(name);
        library->saveButton();
    }

    // As the scene's Online button does it: the list's panel, then the fetch.
    void ShowOnlineList() {
        library->panels.buildingListPanel->SetActive(true);
        library->getLinksAndPrintBuildingListToTable();
    }

    // Steps frames, with a little real time for the HTTP worker, until the condition holds.
    bool StepUntil(const std::function<bool()>& condition, double realSeconds = 15.0) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int>(realSeconds * 1000));
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            app->StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Steps this much game time, with real time for the HTTP worker in between.
    void StepSeconds(double seconds) {
        const double until = app->time().time + seconds;
        StepUntil([&] { return app->time().time >= until; }, seconds * 20 + 10);
    }

    std::vector<engine::Entity*> Boxes() const {
        std::vector<engine::Entity*> boxes;
        for (const auto& e : app->activeScene().entities())
            if (e->name() == "Cube" && !e->IsDestroyed()) boxes.push_back(e.get());
        return boxes;
    }
    engine::Entity* Panel(const char* name) const {
        for (const auto& e : app->activeScene().entities())
            if (e->name() == name) return e.get();
        return nullptr;
    }
    bool Shown(const char* name) const { return Panel(name)->activeSelf(); }
    std::string TextOf(const char* name) const {
        return Panel(name)->GetComponentInChildren<engine::Text>(true)->text;
    }

    tests::support::TempDir dir;
    std::unique_ptr<engine::App> app;
    std::string userName = "Player1";
    engine::TextField* nameField = nullptr;
    game::saveBuilding* library = nullptr;
};
