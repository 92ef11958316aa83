#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/AddPhysics.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/Materials.h"
#include "game/world/Shapes.h"
#include "game/world/Sounds.h"
#include "support/AppTest.h"

namespace {

using engine::Color;
using engine::Vec3;
namespace world = game::world;

class WorldKitTest : public tests::support::AppTest {
protected:
    // Physics is added before a test body runs, since the solid shape and the raycast depend on
    // it.
    WorldKitTest() : AppTest(0.02) { engine::AddPhysics(*app); }

    // The returned pointer is the very one put into the resources, so a test can compare pointers
    // to prove that a lookup shares it rather than copying it.
    std::shared_ptr<engine::Material> AddMaterial(const char* name) {
        auto m = std::make_shared<engine::Material>(name, Color(0.1f, 0.2f, 0.3f, 1.0f));
        app->resources().Add(m);
        return m;
    }
    void AddPicture(const char* name) {
        app->resources().Add(
            std::make_shared<engine::Picture>(name, 2, 2, std::vector<uint8_t>(16, 255)));
    }
};

TEST_F(WorldKitTest, LoadedMaterialsAreSharedAndMissingOnesGetTheirOwnPlainStandIn) {
    auto stone = AddMaterial("Stone");
    AddPicture("texture_brick");
    const Color red(0.7f, 0.3f, 0.2f, 1.0f);

    // A loaded material wins over the colour passed in: red plays no part here, and the same
    // pointer comes back from both forms.
    EXPECT_EQ(world::MaterialOr("Stone", red), stone);
    EXPECT_EQ(world::MaterialOrWarn("Stone", red), stone);

    auto brick = world::MaterialOr("Brick", red, "texture_brick");
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->name(), "Brick");
    EXPECT_EQ(brick->color, red);
    EXPECT_EQ(brick->picture, app->resources().Load<engine::Picture>("texture_brick"));
    // A stand-in is the caller's own: changing one leaves the next untouched.
    brick->color = Color(0.0f);
    EXPECT_EQ(world::MaterialOr("Brick", red)->color, red);
    // A named picture that is missing too leaves the stand-in plain.
    EXPECT_EQ(world::MaterialOr("Wood", red, "texture_wood")->picture, nullptr);
    EXPECT_EQ(engine::Log::Count("is missing"), 0u);
}

TEST_F(WorldKitTest, EachWarnedStandInAndMissingSoundIsNamedInOneWarning) {
    AddMaterial("Cannon");
    app->resources().Add(
        std::make_shared<engine::Sound>("cannon_shot", 8000, 1, std::vector<float>(8, 0.0f)));

    world::MaterialOrWarn("Cannon", Color(1.0f));
    EXPECT_NE(world::SoundOrWarn("cannon_shot", "the cannon stays silent there"), nullptr);
    EXPECT_EQ(engine::Log::Count("is missing"), 0u);

    // A missing material still gives an object that can be used, while a missing sound gives null,
    // so callers must be ready for a null sound. The second argument of SoundOrWarn becomes the
    // end of its warning.
    EXPECT_NE(world::MaterialOrWarn("Ball", Color(1.0f)), nullptr);
    EXPECT_EQ(world::SoundOrWarn("empty_click", "the cannon stays silent there"), nullptr);
    // One warning comes from the ball and one from the click; the two lookups that succeeded added
    // none.
    EXPECT_EQ(engine::Log::Count("is missing"), 2u);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning,
                                      "Material \"Ball\" is missing; a plain one is used"));
    EXPECT_TRUE(
        engine::Log::Contains(engine::LogLevel::Warning,
                              "Sound \"empty_click\" is missing; the cannon stays silent there"));
}

TEST_F(WorldKitTest, ASeenShapeLetsRaysThroughAndASolidOneStopsThem) {
    engine::Scene& scene = app->activeScene();
    engine::Entity& holder = scene.CreateEntity("Holder");
    holder.transform().SetPosition({0.0f, 0.0f, 5.0f});
    auto material = AddMaterial("Stone");

    engine::Entity& seen =
        world::CreateShape(scene, "Seen", engine::PrimitiveType::Cube, material,
                           {{0.0f, 0.0f, 0.0f}, Vec3(2.0f)}, &holder.transform());
    // Positions are relative to the parent: the holder stands at z = 5, so a local z of 5 puts
    // this cube at 10 in the world. Its size of 2 gives it a half width of 1.
    engine::Entity& solid = world::CreateSolidShape(
        scene, "Solid", engine::PrimitiveType::Cube, material,
        {{0.0f, 0.0f, 5.0f}, Vec3(2.0f), {0.0f, 45.0f, 0.0f}}, &holder.transform());
    app->StepFrame();

    EXPECT_EQ(&seen.transform().parent()->entity(), &holder);
    // The missing collider is what lets the ray through; the renderer is still there, so the shape
    // is drawn.
    EXPECT_EQ(seen.GetComponent<engine::Collider>(), nullptr);
    ASSERT_NE(seen.GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(solid.GetComponent<engine::MeshRenderer>()->sharedMaterial(), material);
    EXPECT_NEAR(solid.transform().position().z, 10.0f, 1e-5f);

    // The ray along z passes the seen cube at 5 and meets the solid one, turned 45°, at its
    // corner, 10 - √2 (the collider's rounding leaves a little more); unturned, it would be 9.
    auto hit = engine::Physics::Raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f));
    // The hit is dereferenced next, so a miss has to end the test here.
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->entity(), &solid);
    // The expected distance is about 10 - 1.414 = 8.586. The tolerance of 0.05 is far smaller than
    // the gap to 9, so a lost rotation would fail the test.
    EXPECT_NEAR(hit->distance, 10.0f - std::sqrt(2.0f), 0.05f);
}

}  // namespace
