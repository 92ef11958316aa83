#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystems.h"
#include "game/core/Constants.h"
#include "game/core/GameTest.h"
#include "game/scenes/BuildScene.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/SelectLevelScene.h"
#include "game/scenes/StartScene.h"

// A game run with input and widgets and a finger: the managers' fresh class-wide state, settings in
// a temp folder, a 1280 × 720 screen.
class MenuTest : public GameTest {
protected:
    MenuTest() {
        engine::AddInputAndUiSystems(*app);
        finger = std::make_unique<engine::ScriptedInput>(*app->GetSystem<engine::Input>());
    }
    ~MenuTest() override { finger.reset(); }

    // The real start scene, menu and map, with empty levels (named as the progress keys need).
    void RegisterGameScenes() {
        app->AddScene("Start", game::BuildStartScene);
        app->AddScene("Menu", game::BuildMenuScene);
        app->AddScene("SelectLevel", game::BuildSelectLevelScene);
        for (int n = 1; n <= game::Constants::LEVEL_COUNT; ++n)
            app->AddScene("Level" + std::to_string(n), [](engine::Scene&) {});
        app->AddNamedScene("Build Scene", game::BuildBuildScene);
    }
    // From the start scene to the menu, as a run begins.
    void StartRun() {
        RegisterGameScenes();
        app->LoadScene(0);
        ASSERT_TRUE(ReachScene(game::Constants::MENU_INDEX));
        app->RunFrames(2);  // the menu's first frame
    }

    // An entity of the loaded scenes by name, active or not.
    engine::Entity* Named(const std::string& name) const {
        for (engine::Scene* scene : {&app->activeScene(), &app->persistentScene()})
            for (const auto& e : scene->entities())
                if (e->name() == name && !e->IsDestroyed()) return e.get();
        return nullptr;
    }
    template <class T>
    T* Get(const std::string& name) const {
        engine::Entity* e = Named(name);
        return e ? e->GetComponent<T>() : nullptr;
    }

    // Touches the centre of a widget for one frame, then lets go, then runs `after` frames.
    void Tap(const std::string& name, int after = 1) {
        engine::RectTransform* r = Get<engine::RectTransform>(name);
        ASSERT_NE(r, nullptr) << name;
        engine::Vec2 p = r->WorldCenter();
        finger->Press(p);
        app->StepFrame();
        finger->Release(p);
        app->StepFrame();
        app->RunFrames(after);
    }
    void Key(engine::Key key) {
        finger->KeyDown(key);
        app->StepFrame();
        finger->KeyUp(key);
        app->StepFrame();
    }
    // Runs frames until the scene with that build index is active.
    bool ReachScene(int buildIndex, int frames = 10) {
        return app->RunUntil([&] { return app->activeScene().buildIndex() == buildIndex; }, frames);
    }

    std::unique_ptr<engine::ScriptedInput> finger;
};
