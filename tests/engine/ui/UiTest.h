/*
 * Gives UI tests a running app and the means to touch it: a press, move or release goes to the
 * finger, and StepFrame lets the systems act on it. The helpers turn canvas positions into screen
 * points and step one frame after each pointer change. PointerLog can be added to an entity to
 * record the handler calls that result.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiSystems.h"
#include "engine/ui/WidgetFactory.h"
#include "support/TempDir.h"

// A fresh app with input and widgets, a 1280 × 720 screen and one canvas of the same reference
// size (one unit = one pixel), and a finger to touch it with.
class UiTest : public ::testing::Test {
protected:
    UiTest() {
        engine::Log::SetEcho(false);
        // Cleared before the app starts, so a test that looks for a warning does not find one from
        // an earlier test.
        engine::Log::ClearCapture();
        engine::AppConfig config;
        config.dataDir = dir.str();
        app = std::make_unique<engine::App>(config);
        engine::AddInputAndUiSystems(*app);
        // The finger is built on the Input system, so the systems have to be added first.
        finger = std::make_unique<engine::ScriptedInput>(*app->GetSystem<engine::Input>());
        canvas = &engine::widgets::CreateCanvas(app->activeScene(), "Canvas");
    }
    ~UiTest() override {
        // The finger refers to a system of the app, so it goes before the app does.
        finger.reset();
        app.reset();
    }

    engine::EventSystem& events() { return *app->GetSystem<engine::EventSystem>(); }
    engine::Transform& root() { return canvas->transform(); }

    // Screen points (pixels from the bottom-left) of canvas positions (units from its centre).
    static engine::Vec2 At(float x, float y) { return {640.0f + x, 360.0f + y}; }

    // Press and release get a frame each, so the systems see the pointer down before it is up
    // again.
    void Tap(engine::Vec2 p) {
        finger->Press(p);
        app->StepFrame();
        finger->Release(p);
        app->StepFrame();
    }
    // Moves in equal steps that end at the target: from x = 0 to 100 with 4 moves it visits 25,
    // 50, 75 and 100. With 0 moves the finger goes from the press straight to the release at the
    // target.
    void Drag(engine::Vec2 from, engine::Vec2 to, int moves) {
        finger->Press(from);
        app->StepFrame();
        for (int i = 1; i <= moves; ++i) {
            finger->MoveTo(from + (to - from) * (float(i) / float(moves)));
            app->StepFrame();
        }
        finger->Release(to);
        app->StepFrame();
    }
    std::string TopAt(engine::Vec2 p) {
        engine::Graphic* g = events().RaycastTop(p);
        return g ? g->entity().name() : "(none)";
    }

    tests::support::TempDir dir;
    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::ScriptedInput> finger;
    engine::Entity* canvas = nullptr;
};

// Writes down every pointer step its entity receives, with where the pointer was.
class PointerLog : public engine::Behaviour,
                   public engine::PointerDownHandler,
                   public engine::PointerUpHandler,
                   public engine::PointerClickHandler,
                   public engine::BeginDragHandler,
                   public engine::DragHandler,
                   public engine::EndDragHandler {
public:
    // Both vectors grow together in Note, so data[i] belongs to steps[i].
    std::vector<std::string> steps;
    std::vector<engine::PointerEventData> data;

    void OnPointerDown(engine::PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(engine::PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(engine::PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(engine::PointerEventData& e) override { Note("begin", e); }
    void OnDrag(engine::PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(engine::PointerEventData& e) override { Note("end", e); }

private:
    void Note(const char* what, const engine::PointerEventData& e) {
        steps.emplace_back(what);
        // The event is stored as a copy, so later changes to the caller's object do not reach the
        // log.
        data.push_back(e);
    }
};
