#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/AddPhysics.h"
#include "engine/physics/Primitives.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystems.h"
#include "game/core/AdManager.h"
#include "game/core/GameManager.h"
#include "game/core/InputService.h"
#include "game/core/Tags.h"
#include "game/levels/Level.h"
#include "game/play/cameraMovement.h"
#include "support/TempDir.h"

// A fresh app per test with input, widgets and physics (one 0.02 s physics step per frame), a
// game manager that thinks it is in the level under test, the cannon's two sounds, and helpers
// that build a small level: a ground, a target and a few blocks.
class LevelTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.02;

    LevelTest() { Start(); }
    ~LevelTest() override { Stop(); }

    // A new app, for a test that runs several cases in turn.
    void Restart() {
        Stop();
        Start();
    }

    void Start() {
        engine::Log::SetEcho(false);
        engine::Log::ClearCapture();
        game::GameManager::ResetClassState();
        game::AdManager::ResetClassState();
        game::InputService::ResetClassState();
        game::cameraMovement::ResetClassState();
        engine::AppConfig config;
        config.dataDir = (dir.path() / ("run" + std::to_string(runs++))).string();
        config.seed = 1;
        config.frameTime = kFrame;
        app = std::make_unique<engine::App>(config);
        engine::AddInputAndUiSystems(*app);
        engine::AddPhysics(*app);
        finger = std::make_unique<engine::ScriptedInput>(*app->GetSystem<engine::Input>());
        std::vector<float> click(80, 0.1f);
        app->resources().Add(std::make_shared<engine::Sound>("cannon_shot", 8000, 1, click));
        app->resources().Add(std::make_shared<engine::Sound>("empty_click", 8000, 1, click));
    }
    void Stop() {
        finger.reset();
        app.reset();
        manager = nullptr;
        level = {};
    }

    // The build list up to `buildIndex`, whose scene is the level "Level<buildIndex - 2>" made by
    // `build`; loads it and runs its first frame. The game manager is created first, as the start
    // scene would, so that its own first frame does not leave for the menu.
    void LoadLevel(const std::function<void(engine::Scene&)>& build, int buildIndex = 3) {
        const char* fillers[] = {"Start", "Menu", "SelectLevel"};
        for (int i = app->sceneCount(); i < buildIndex; ++i)
            app->AddScene(i < 3 ? fillers[i] : "Level" + std::to_string(i - 2),
                          [](engine::Scene&) {});
        app->AddScene("Level" + std::to_string(buildIndex - 2), build);
        engine::Entity& holder = app->CreateEntity("GameManager");
        manager = &holder.AddComponent<game::GameManager>();
        manager->currentLevelIndex = buildIndex;
        app->LoadScene(buildIndex);
        app->StepFrame();
    }

    // The ground "Land": a static 40 × 1 × 40 box whose top is at y = 0.
    static engine::Entity& Land(engine::Scene& scene) {
        engine::Entity& land = engine::CreatePrimitive(engine::PrimitiveType::Cube, "Land");
        (void)scene;
        land.transform().SetPosition({0.0f, -0.5f, 0.0f});
        land.transform().SetLocalScale({40.0f, 1.0f, 40.0f});
        return land;
    }
    static engine::Entity& Target(engine::Vec3 at = {0.0f, 1.0f, 0.0f}) {
        engine::Entity& t = engine::app().CreateEntity("Target");
        t.transform().SetPosition(at);
        return t;
    }
    // A 1 m building block with a rigid body.
    static engine::Entity& Block(engine::Vec3 at, std::string name = "Block") {
        engine::Entity& b = engine::CreatePrimitive(engine::PrimitiveType::Cube, std::move(name));
        b.SetTag(game::tags::kBlock);
        b.transform().SetPosition(at);
        b.AddComponent<engine::Rigidbody>();
        return b;
    }
    // Elements that only carry the tag: enough for the controller's count.
    static void TaggedElements(int count) {
        for (int i = 0; i < count; ++i)
            engine::app().CreateEntity("Element " + std::to_string(i)).SetTag(game::tags::kBlock);
    }

    // A static slab on the ground that the building stands on: blocks resting on "Land" itself
    // would count as fallen at once.
    static engine::Entity& Foundation() {
        engine::Entity& f = engine::CreatePrimitive(engine::PrimitiveType::Cube, "Foundation");
        f.transform().SetPosition({0.0f, 0.1f, 0.0f});
        f.transform().SetLocalScale({12.0f, 0.2f, 4.0f});
        return f;
    }

    // A whole level: ground, foundation, target, `blocks` standing blocks in a row, then the play
    // entities and HUD.
    void LoadFullLevel(int blocks = 3, game::LevelPlaySettings settings = {}, int buildIndex = 3,
                       const std::function<void()>& extra = nullptr) {
        LoadLevel(
            [this, blocks, settings, extra](engine::Scene& scene) {
                engine::Entity& land = Land(scene);
                Foundation();
                engine::Entity& target = Target();
                for (int i = 0; i < blocks; ++i)
                    Block({-float(blocks - 1) * 0.75f + 1.5f * float(i), 0.7f, 0.0f});
                if (extra) extra();
                level = game::BuildLevel(scene, {&land, &target}, settings);
            },
            buildIndex);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->StepFrame();
    }
    // Steps until `seconds` of game time have passed since now.
    void Seconds(double seconds) {
        const double until = app->time().time + seconds - 1e-9;
        while (app->time().time < until) app->StepFrame();
    }

    // The player's balls that are out of the pool (fired and not yet collected).
    int ActiveBalls() {
        int n = 0;
        for (const auto& b : level.play.playerController->balls) n += b && !b->IsAvailable();
        return n;
    }

    // The screen point at the centre of a widget.
    static engine::Vec2 CentreOf(engine::Entity& widget) {
        return widget.GetComponent<engine::RectTransform>()->WorldCenter();
    }
    void Press(engine::Entity& widget) { finger->Press(CentreOf(widget)); }

    std::vector<std::string> SoundsStarted() const {
        std::vector<std::string> out;
        for (const auto& s : engine::AudioSystem::Of(*app).started()) out.push_back(s.clip);
        return out;
    }

    tests::support::TempDir dir;
    int runs = 0;  // each app has a data folder of its own
    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::ScriptedInput> finger;
    game::GameManager* manager = nullptr;
    game::Level level;
};
