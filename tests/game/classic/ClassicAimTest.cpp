// Aiming the classic cannon by dragging the view.
#include "ClassicTest.h"
#include "engine/ui/RectTransform.h"
#include "game/classic/ClassicAim.h"

namespace {

// A camera that can be turned by dragging, and a button that can take the finger first.
class ClassicAimTest : public ClassicTest {
protected:
    void SetUp() override {
        Open("Aim", [this](engine::Scene& scene) {
            camera = &AddCamera(scene).entity();
            // Starting at a pitch of 10 degrees shows that a drag adds to the angle the view
            // already has.
            camera->transform().SetLocalEulerAngles({10.0f, 0.0f, 0.0f});
            camera->AddComponent<game::ClassicAim>();
            engine::Entity& canvas = engine::widgets::CreateCanvas(scene, "Canvas");
            engine::widgets::CreateButton(canvas.transform(), "Fire", "Fire",
                                          engine::Vec2(500.0f, -250.0f), engine::Vec2(150.0f));
        });
    }
    // A drag in steps of `step` pixels, `steps` frames long.
    void Drag(engine::Vec2 from, engine::Vec2 step, int steps) {
        // The press gets a frame of its own, so the drag is measured from `from`. The finger ends
        // `step` * `steps` away from it.
        finger->Press(from);
        app->StepFrame();
        for (int i = 1; i <= steps; ++i) {
            finger->MoveTo(from + step * static_cast<float>(i));
            app->StepFrame();
        }
        finger->Release();
        app->StepFrame();
    }
    engine::Vec3 Angles() const { return camera->transform().localEulerAngles(); }

    engine::Entity* camera = nullptr;
};

TEST_F(ClassicAimTest, ADragOverTheSceneTurnsTheViewWithoutRollingAsFarOnEveryScreen) {
    const float perUnit = camera->GetComponent<game::ClassicAim>()->degreesPerUnit;
    struct Case {
        int width, height;
    } cases[] = {{1280, 720}, {2400, 1080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        app->screen().width = c.width;
        app->screen().height = c.height;
        camera->transform().SetLocalEulerAngles({10.0f, 0.0f, 0.0f});
        // 100 canvas units right and 50 up, in this screen's pixels.
        const float pixels = std::min(c.width / 1280.0f, c.height / 720.0f);
        // At 2400 x 1080 the smaller ratio is 1080 / 720 = 1.5, so ten steps of (15, 7.5) pixels
        // make 150 by 75, again 100 by 50 units.
        Drag({640.0f, 360.0f}, engine::Vec2(10.0f, 5.0f) * pixels, 10);
        EXPECT_NEAR(Angles().y, 100.0f * perUnit, 0.01f);
        EXPECT_NEAR(Angles().x, 10.0f - 50.0f * perUnit, 0.01f) << "looked up";
        EXPECT_NEAR(Angles().z, 0.0f, 0.01f);
    }
}

TEST_F(ClassicAimTest, ADragThatStartsOnAButtonLeavesTheView) {
    const engine::Vec2 fire =
        app->Find("Fire")->GetComponent<engine::RectTransform>()->WorldCenter();
    // The finger ends 200 pixels left of and above the button's centre; where the press began
    // decides.
    Drag(fire, {-10.0f, 10.0f}, 20);
    EXPECT_NEAR(Angles().y, 0.0f, 0.01f);
    EXPECT_NEAR(Angles().x, 10.0f, 0.01f);
}

TEST_F(ClassicAimTest, ThePitchStopsAtItsLimits) {
    // 1200 pixels in all, enough to run into the limit.
    Drag({640.0f, 100.0f}, {0.0f, 20.0f}, 60);  // far up
    // An angle may be read back as 345 for -15, so values above 180 are brought below zero first.
    EXPECT_NEAR(Angles().x > 180.0f ? Angles().x - 360.0f : Angles().x, -15.0f, 0.01f);
    Drag({640.0f, 700.0f}, {0.0f, -20.0f}, 60);  // far down
    EXPECT_NEAR(Angles().x, 50.0f, 0.01f);
}

}  // namespace
