// The development scene's two helpers: the pointer ray's diagnostic line and the filler
// building.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/AddPhysics.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystems.h"
#include "game/editor/rayCast.h"
#include "game/editor/summonBuilding.h"
#include "support/AppTest.h"

namespace {

using engine::Vec3;

// Drives two scene helpers through a running app and reads back what they leave behind: the ray
// component's public line fields, and the rigid bodies and log lines the building component
// produces. Each test registers a one-entry scene list, loads index 0 and steps a frame so that
// components start before anything is checked. Pointer input comes from a scripted finger attached
// to the app's input system, which is why the systems are added before the finger is made.
class Development : public tests::support::AppTest {
protected:
    Development() {
        engine::AddInputAndUiSystems(*app);
        engine::AddPhysics(*app);
        finger = std::make_unique<engine::ScriptedInput>(*app->GetSystem<engine::Input>());
    }
    std::unique_ptr<engine::ScriptedInput> finger;
};

TEST_F(Development, TheRayLineEndsOnWhatThePointerShowsWithinAHundredUnits) {
    game::rayCast* ray = nullptr;
    app->AddScene("Test", [&](engine::Scene& scene) {
        engine::Entity& camera = scene.CreateEntity("Main Camera");
        camera.AddComponent<engine::Camera>();
        ray = &camera.AddComponent<game::rayCast>();
        engine::Entity& near = scene.CreateEntity("Near");
        near.transform().SetPosition({0, 0, 10});
        near.AddComponent<engine::BoxCollider>();
        // Set off to the side so that Near does not hide it: a ray from the origin to (-30, 0,
        // 150) is already at x = -1.9 when it reaches z = 9.5.
        engine::Entity& far = scene.CreateEntity("Far");
        far.transform().SetPosition({-30, 0, 150});
        far.AddComponent<engine::BoxCollider>(Vec3(40, 40, 1));
    });
    app->LoadScene(0);
    app->StepFrame();
    // Moves the pointer without pressing, so the line has to follow a hovering pointer.
    auto pointAt = [&](Vec3 world) {
        Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
        finger->MoveTo({s.x, s.y});
        app->RunFrames(2);
    };
    pointAt({0, 0, 10});
    ASSERT_TRUE(ray->hasLine);
    // A collider one unit deep centred at z = 10 has its front face at 9.5.
    EXPECT_NEAR(ray->lineTo.z, 9.5f, 1e-3f);
    EXPECT_NEAR(glm::length(ray->lineFrom - Vec3(0, 0, 0)), 0.3f, 0.05f);  // the near plane
    pointAt({-30, 0, 150});  // struck, but past the line's length
    EXPECT_FALSE(ray->hasLine);
}

TEST_F(Development, TheFillerBuildsTwoBlocksOfLooseCubesAndLogsPresses) {
    app->AddScene("Test", [](engine::Scene& scene) {
        scene.CreateEntity("Summoner").AddComponent<game::summonBuilding>();
    });
    app->LoadScene(0);
    app->StepFrame();
    std::vector<engine::Rigidbody*> bodies = app->FindAll<engine::Rigidbody>();
    ASSERT_EQ(bodies.size(), 550u);
    int first = 0;
    for (engine::Rigidbody* b : bodies) {
        const Vec3 p = b->transform().position();
        // Splits the two blocks by x: the first body, at x = 10, counts here and the last, at x =
        // 24, does not, which leaves 250 for the second block.
        if (p.x <= 14.5f) ++first;
    }
    EXPECT_EQ(first, 300);
    EXPECT_EQ(bodies.front()->transform().position(), Vec3(10, 0, 5));
    EXPECT_EQ(bodies.back()->transform().position(), Vec3(24, 9, 19));

    EXPECT_EQ(engine::Log::Count("Pressed left click."), 0u);
    finger->Press({100, 100});
    app->StepFrame();
    app->StepFrame();  // still held: one press, one line
    finger->Release();
    app->StepFrame();
    EXPECT_EQ(engine::Log::Count("Pressed left click."), 1u);
}

}  // namespace
