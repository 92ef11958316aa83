// A window taller than wide: the 3D view shares the canvas's letterbox, so the scene stands
// behind the widgets laid over it and the rest of the window is dark.
#include <gtest/gtest.h>

#include "WindowTest.h"
#include "app/LevelRequest.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace tests::window {
namespace {

class Letterbox : public WindowTest {};

TEST_F(Letterbox, ALevelInAPortraitWindowDrawsItsViewInTheCanvasBand) {
    Open({}, 720, 1280);
    if (HasFatalFailure()) return;
    app().AddSystem<game::app::LevelRequest>(1);
    app().LoadScene(0);
    ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == "Level1"; }, 900));
    Run(30);
    KeepScreenshot("portrait-level");
    // The canvas's band: 720 wide, 405 high, across the middle.
    const float bandLow = (1280.0f - 405.0f) * 0.5f, bandHigh = bandLow + 405.0f;
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const engine::ScreenBand view = camera->viewport();
    EXPECT_NEAR(view.y, bandLow, 1.0f);
    EXPECT_NEAR(view.height, 405.0f, 1.0f);
    // Above and below the band: the window's dark, no sky and no field.
    for (float y : {40.0f, bandLow - 20.0f, bandHigh + 20.0f, 1240.0f})
        for (float x : {40.0f, 360.0f, 680.0f}) {
            Rgb c = PixelAtScreenPoint({x, y});
            EXPECT_LT(c[0] + c[1] + c[2], 120)
                << "lit at " << x << ", " << y << ": " << Describe(c);
        }
    // In it: the sky at its top, right of the building.
    EXPECT_TRUE(BlueDominant(PixelAtScreenPoint({560.0f, bandHigh - 110.0f})))
        << Describe(PixelAtScreenPoint({560.0f, bandHigh - 110.0f}));
    // The crosshair in the canvas's middle is the view's middle: what it covers is what the ball
    // flies at.
    auto* crosshair = app().Find("Crosshair")->GetComponent<engine::RectTransform>();
    const engine::Vec2 middle = crosshair->WorldCenter();
    const engine::Ray ray = camera->ScreenPointToRay(middle);
    EXPECT_GT(glm::dot(ray.direction, camera->transform().forward()), 0.9999f);
    // The building, drawn where the camera says, lies inside the band.
    engine::Entity* target = app().Find("Target");
    ASSERT_NE(target, nullptr);
    const engine::Vec3 seen = camera->WorldToScreenPoint(target->transform().position());
    EXPECT_GT(seen.y, bandLow);
    EXPECT_LT(seen.y, bandHigh);
}

}  // namespace
}  // namespace tests::window
