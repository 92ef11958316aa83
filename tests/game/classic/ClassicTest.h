#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/AddPhysics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystems.h"
#include "engine/ui/WidgetFactory.h"
#include "game/classic/bomb.h"
#include "game/classic/pointsystem.h"
#include "game/classic/score.h"
#include "game/core/AdManager.h"
#include "game/core/GameManager.h"
#include "game/core/InputService.h"
#include "support/TempDir.h"

// A fresh run per test: an app with input, widgets and physics, settings in a temp folder, and
// the classic mode's class-wide state as the program starts.
class ClassicTest : public ::testing::Test {
protected:
    explicit ClassicTest(double frameTime = 1.0 / 50.0) { Start(frameTime); }
    ~ClassicTest() override {
        finger.reset();
        app.reset();
    }

    // A new app with another frame time (the data folder stays).
    void Start(double frameTime) {
        finger.reset();
        app.reset();
        engine::Log::SetEcho(false);
        engine::Log::ClearCapture();
        game::GameManager::ResetClassState();
        game::AdManager::ResetClassState();
        game::InputService::ResetClassState();
        game::bomb::ResetClassState();
        game::score::ResetClassState();
        game::pointsystem::ResetClassState();
        app = std::make_unique<engine::App>(
            engine::AppConfig{.dataDir = dir.str(), .seed = 1, .frameTime = frameTime});
        engine::AddInputAndUiSystems(*app);
        engine::AddPhysics(*app);
        finger = std::make_unique<engine::ScriptedInput>(*app->GetSystem<engine::Input>());
    }

    // Adds a scene by that name, loads it and runs its first frame.
    void Open(const std::string& name, std::function<void(engine::Scene&)> build) {
        app->AddNamedScene(name, std::move(build));
        app->LoadScene(std::string_view(name));
        app->StepFrame();
    }

    // A camera at `at` looking along +z.
    static engine::Camera& AddCamera(engine::Scene& scene, engine::Vec3 at = engine::Vec3(0.0f)) {
        engine::Entity& e = scene.CreateEntity("Main Camera");
        e.transform().SetPosition(at);
        return e.AddComponent<engine::Camera>();
    }

    tests::support::TempDir dir;
    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::ScriptedInput> finger;
};
