/*
 * Tests that pointer and touch input reaches the collider under it as press and drag callbacks.
 * The fixture puts a camera in front of a static target cube carrying an EventLog; tests push
 * input events, step frames and read the counts. An event takes effect in a later StepFrame, so
 * the order of pushes and steps decides which frame sees what.
 */
#include <functional>

#include "PhysicsTest.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PointerOverColliders.h"
#include "engine/render/Camera.h"

using namespace engine;

class PhysicsPointerTest : public PhysicsTest {
protected:
    PhysicsPointerTest() {
        // The name matters: a case below renames this entity and expects presses to find no
        // camera.
        Entity& cam = app->CreateEntity("Main Camera");
        // Ten units back along z and not turned, so the screen centre looks straight at the target
        // at the origin.
        cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = &cam.AddComponent<Camera>();
        target = &Cube({0.0f, 0.0f, 0.0f}, false, "Target");
        log = &target->AddComponent<EventLog>();
        input = app->GetSystem<Input>();
    }
    void Push(InputEvent::Type type, Vec2 at) { input->Push({.type = type, .position = at}); }
    Vec2 Centre() const { return {app->screen().width / 2.0f, app->screen().height / 2.0f}; }

    Camera* camera;
    Entity* target;
    EventLog* log;
    Input* input;
};

TEST_F(PhysicsPointerTest, PressOverAColliderThenDragEveryFrameUntilRelease) {
    // Records whether the press arrived before this frame's per-frame steps.
    struct FrameWatch : Behaviour {
        EventLog* log = nullptr;
        std::vector<int> pressesSeenInFrame;
        // Samples the count inside each frame, which the totals read after StepFrame could not
        // tell apart from a press delivered late.
        void OnFrame() override { pressesSeenInFrame.push_back(log->presses); }
    };
    auto& watch = target->AddComponent<FrameWatch>();
    watch.log = log;
    AddPhysics(*app);  // again: adds no second pointer system, so one press stays one
    app->StepFrame();

    Push(InputEvent::Type::PointerDown, Centre());
    app->StepFrame();
    EXPECT_EQ(log->presses, 1);
    // The frame of the press does not count as a drag.
    EXPECT_EQ(log->drags, 0);
    EXPECT_EQ(watch.pressesSeenInFrame.back(), 1);  // delivered in the input phase

    // The drag goes on wherever the pointer goes, even off the collider.
    Push(InputEvent::Type::PointerMove, Centre() + Vec2(400.0f, 0.0f));
    // One move event but three drags: they are counted per frame held, not per movement.
    app->RunFrames(3);
    EXPECT_EQ(log->drags, 3);
    EXPECT_EQ(app->GetSystem<PointerOverColliders>()->pressed(), target);

    Push(InputEvent::Type::PointerUp, Centre());
    // The frame that handles the release adds no drag, so the count stays at 3.
    app->RunFrames(3);
    EXPECT_EQ(log->presses, 1);
    EXPECT_EQ(log->drags, 3);
    EXPECT_EQ(app->GetSystem<PointerOverColliders>()->pressed(), nullptr);
}

TEST_F(PhysicsPointerTest, TouchDrivesItLikeTheMouse) {
    // The same touchId ties down, move and up to one finger. Down gives the press, the move frame
    // one drag, the up frame nothing.
    input->Push({.type = InputEvent::Type::TouchDown, .position = Centre(), .touchId = 4});
    app->StepFrame();
    input->Push(
        {.type = InputEvent::Type::TouchMove, .position = Centre() + Vec2(5.0f), .touchId = 4});
    app->StepFrame();
    input->Push({.type = InputEvent::Type::TouchUp, .position = Centre(), .touchId = 4});
    app->StepFrame();
    EXPECT_EQ(log->presses, 1);
    EXPECT_EQ(log->drags, 1);
}

TEST_F(PhysicsPointerTest, PressesThatMissDoNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Vec2 offset;
    };
    const Case cases[] = {
        {"beside the collider", [] {}, {300.0f, 0.0f}},
        {"collider on the ignored layer",
         [this] { target->SetLayer(Physics::kIgnoreRaycastLayer); },
         {0.0f, 0.0f}},
        {"no main camera", [this] { camera->entity().SetName("Other Camera"); }, {0.0f, 0.0f}},
        {"camera disabled", [this] { camera->SetEnabled(false); }, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one target and camera, so each starts by undoing what the previous one
        // changed.
        target->SetLayer(0);
        camera->entity().SetName("Main Camera");
        camera->SetEnabled(true);
        c.arrange();
        Push(InputEvent::Type::PointerDown, Centre() + c.offset);
        // Several frames with the pointer held, so that a wrongly started drag would show as well.
        app->RunFrames(3);
        // Releases the pointer so that the next case begins with a new press.
        Push(InputEvent::Type::PointerUp, Centre());
        app->StepFrame();
        EXPECT_EQ(log->presses, 0);
        EXPECT_EQ(log->drags, 0);
    }
}

TEST_F(PhysicsPointerTest, NearestColliderUnderThePointerIsTheOnePressed) {
    // Its near face is 6.5 from the camera and the target's is 9.5, both on the centre ray.
    Entity& front = Cube({0.0f, 0.0f, -3.0f}, false, "Front");
    auto& frontLog = front.AddComponent<EventLog>();
    Push(InputEvent::Type::PointerDown, Centre());
    app->StepFrame();
    EXPECT_EQ(frontLog.presses, 1);
    EXPECT_EQ(log->presses, 0);
}
