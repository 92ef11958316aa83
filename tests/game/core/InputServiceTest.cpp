/*
 * Pushes raw pointer and key events into the engine's Input system, steps the app, and checks what
 * InputService raises in answer. The fixture's handlers write into a shared log, a last duration
 * and a frame counter, which the tests then compare. A pushed event has no effect until a frame is
 * stepped, so the pushes come before StepFrame or RunFrames.
 */
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/input/Input.h"
#include "game/core/TimeScale.h"

using namespace game;
using engine::InputEvent;

class InputEvents : public GameTest {
protected:
    InputEvents() : input(app->AddSystem<engine::Input>()) {
        service = InputService::Instance();
        service->onMouseUp += [this] { log.push_back("up"); };
        service->mouseHeldDuration += [this](float s) {
            log.push_back("held");
            heldSeconds = s;
        };
        // Counted instead of logged: it is raised in each held frame and would break the exact
        // comparisons of the log.
        service->onMouseHeld += [this] { ++heldFrames; };
        service->onEscapeClick += [this] { log.push_back("escape"); };
        service->onRightMouseUp += [this] { log.push_back("right"); };
    }
    void Press() { input.Push({InputEvent::Type::PointerDown}); }
    void Release() { input.Push({InputEvent::Type::PointerUp}); }

    engine::Input& input;
    InputService* service = nullptr;
    std::vector<std::string> log;
    // Negative until a duration arrives, so a reported 0 can be told from no report.
    float heldSeconds = -1.0f;
    int heldFrames = 0;
};

// The press frame counts as held and the release frame does not, hence one held frame and 1/60 s.
TEST_F(InputEvents, AOneFrameTapReportsItsFrameTimeAfterTheRelease) {
    app->StepFrame();
    Press();
    app->StepFrame();
    Release();
    app->StepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"up", "held"}));
    EXPECT_NEAR(heldSeconds, 1.0f / 60.0f, 1e-6f);
    EXPECT_EQ(heldFrames, 1);
    EXPECT_EQ(service->mouseHeldTimer, 0.0f);
}

// 120 frames at 1/60 s give the 2 s; the 60 paused frames add held events (120 + 60 = 180) but no
// time.
TEST_F(InputEvents, ATwoSecondHoldIsReportedOnceAndPausedTimeDoesNotCount) {
    app->StepFrame();
    Press();
    app->RunFrames(120);
    app->time().timeScale = 0.0f;
    app->RunFrames(60);  // held while paused: no time passes
    Release();
    app->StepFrame();
    EXPECT_EQ(heldFrames, 180) << "held is raised in every frame the pointer is down";
    EXPECT_NEAR(heldSeconds, 2.0f, 1e-3f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "held"), 1);
}

// Escape reports on key down, the secondary button on release. The exact log also shows that the
// secondary button raises neither "up" nor "held".
TEST_F(InputEvents, EscapeAndTheSecondaryButton) {
    input.Push({InputEvent::Type::KeyDown, {}, {}, 0, engine::Key::Escape});
    input.Push({InputEvent::Type::PointerDown, {}, engine::PointerButton::Secondary});
    app->StepFrame();
    input.Push({InputEvent::Type::PointerUp, {}, engine::PointerButton::Secondary});
    app->StepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"escape", "right"}));
}

TEST_F(InputEvents, TheServiceIsTemporaryAndSurvivesSceneLoads) {
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning,
                                      "No instance of InputService, a temporary one is created."));
    EXPECT_NE(app->Find("Temp Instance of InputService"), nullptr);
    app->AddScene("Next", [](engine::Scene& s) { s.CreateEntity("X").AddComponent<TimeScale>(); });
    app->time().timeScale = 0.0f;
    app->LoadScene(0);
    app->StepFrame();
    EXPECT_EQ(InputService::Instance(), service);
    EXPECT_EQ(app->time().timeScale, 1.0f) << "a scene with TimeScale starts at normal speed";
}
