// The 3D pass: instancing by mesh and material, the light's shadow.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "WindowTest.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/ui/Text.h"

namespace testing_window {
namespace {

using engine::Vec3;

// The position is set before LookAt, because the direction to the target depends on where the
// camera stands.
engine::Entity& Camera(engine::Scene& s, Vec3 at, Vec3 target) {
    engine::Entity& cam = s.CreateEntity("Main Camera");
    cam.AddComponent<engine::Camera>();
    cam.transform().SetPosition(at);
    cam.transform().LookAt(target);
    return cam;
}

engine::Entity& Shape(engine::Scene& s, const char* name, engine::PrimitiveType type, Vec3 at,
                      Vec3 scale, std::shared_ptr<engine::Material> m) {
    engine::Entity& e = s.CreateEntity(name);
    e.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh(type), std::move(m));
    e.transform().SetPosition(at);
    e.transform().SetLocalScale(scale);
    return e;
}

// Asks the current app, so it may be called only once Open has made one.
std::shared_ptr<engine::Material> Content(const char* name) {
    return engine::App::Current().resources().Load<engine::Material>(name);
}

// Brightness in whole numbers, weighted 3:6:1 for red, green and blue: (200, 100, 50) gives (600 +
// 600 + 50) / 10 = 125.
int Luma(const Rgb& c) {
    return (c[0] * 3 + c[1] * 6 + c[2]) / 10;
}

class RendererWindow : public WindowTest {};

TEST_F(RendererWindow, HundredTwentyBlocksInThreeMaterialsTakeOneDrawCallPerMaterial) {
    Open([](engine::App& a) {
        a.AddScene("Blocks", [](engine::Scene& s) {
            Camera(s, Vec3(0.0f, 9.0f, -22.0f), Vec3(0.0f, 3.0f, 0.0f));
            Shape(s, "Field", engine::PrimitiveType::Plane, Vec3(0.0f), Vec3(6.0f),
                  Content("Field"));
            const char* materials[] = {"Wood", "Brick", "Stone"};
            for (int i = 0; i < 120; ++i) {
                // Fills a wall 10 wide, 4 high and 3 deep: block 57 gets x 7, y 1, z 1 and stands
                // at (2.7, 1.55, 1.1). The material follows i % 3, so neighbours in creation order
                // differ, and one draw call per material requires real grouping rather than
                // merging of consecutive blocks.
                int x = i % 10, y = (i / 10) % 4, z = i / 40;
                Shape(s, "Block", engine::PrimitiveType::Cube,
                      Vec3(float(x) * 1.1f - 5.0f, 0.5f + float(y) * 1.05f, float(z) * 1.1f),
                      Vec3(1.0f), Content(materials[i % 3]));
            }
        });
    });
    for (const char* m : {"Wood", "Brick", "Stone", "Field"}) ASSERT_TRUE(Content(m)) << m;
    app().LoadScene(0);
    Run(2);
    // The instance count shows that the few draw calls still cover all the blocks and none were
    // dropped.
    EXPECT_EQ(stats().InstancesOf("Cube"), 120);
    EXPECT_LE(stats().DrawCallsFor("Cube"), 10);
    EXPECT_EQ(stats().DrawCallsFor("Cube"), 3) << "one per (mesh, material) pair";
    EXPECT_EQ(stats().DrawCallsFor("Plane"), 1);
    // The wall of blocks stands where it was put: the middle of the screen is no longer sky.
    EXPECT_FALSE(BlueDominant(Pixel(640, 400))) << Describe(Pixel(640, 400));
}

TEST_F(RendererWindow, ABlockShadowsTheGroundUnderItAlongTheLight) {
    Vec3 lightDirection(0.0f);
    Open([](engine::App& a) {
        a.AddScene("Shadow", [](engine::Scene& s) {
            Camera(s, Vec3(0.0f, 12.0f, -14.0f), Vec3(0.0f, 0.0f, 0.0f));
            auto plain =
                std::make_shared<engine::Material>("Plain", engine::Color(0.8f, 0.8f, 0.8f, 1.0f));
            Shape(s, "Ground", engine::PrimitiveType::Plane, Vec3(0.0f), Vec3(4.0f), plain);
            Shape(s, "Block", engine::PrimitiveType::Cube, Vec3(0.0f, 3.0f, 0.0f), Vec3(2.0f),
                  plain);
        });
    });
    lightDirection = glm::normalize(win_->renderer().scene().lightDirection);
    app().LoadScene(0);
    Run(2);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Where the light through the block's centre meets the ground, and a spot as far the other way.
    Vec3 center(0.0f, 3.0f, 0.0f);
    // Follows the light from the centre until y is 0, which needs a direction pointing down. With
    // (0.6, -0.8, 0) the factor is 3 / 0.8 = 3.75 and the shadow falls at (2.25, 0, 0), its open
    // counterpart at (-2.25, 0, 0).
    Vec3 shadowed = center + lightDirection * (center.y / -lightDirection.y);
    Vec3 open = Vec3(-shadowed.x, 0.0f, -shadowed.z);
    engine::Vec3 a = camera->WorldToScreenPoint(shadowed), b = camera->WorldToScreenPoint(open);
    // Both points lie on the same plane with the same material, so a difference in brightness
    // comes from the lighting.
    Rgb inShadow = PixelAtScreenPoint({a.x, a.y}), lit = PixelAtScreenPoint({b.x, b.y});
    // Whole-number form of "below 80 percent": with the lit spot at 200, the shadow must be under
    // 160.
    EXPECT_LT(Luma(inShadow) * 10, Luma(lit) * 8)
        << "shadow " << Describe(inShadow) << ", lit " << Describe(lit);
    // The top of the block faces the light and is brighter than the ground's shadow.
    engine::Vec3 top = camera->WorldToScreenPoint(Vec3(0.0f, 4.0f, 0.0f));
    // Height 4 is the top face: centre at 3 plus half the scale of 2.
    EXPECT_GT(Luma(PixelAtScreenPoint({top.x, top.y - 4.0f})), Luma(inShadow));
}

TEST_F(RendererWindow, WithoutAMainCameraOnlyTheUiIsDrawn) {
    Open([](engine::App& a) { a.AddScene("Empty", [](engine::Scene&) {}); });
    app().LoadScene(0);
    Run(2);
    // The sky has a counter of its own, so both must be zero to show that the 3D pass drew
    // nothing.
    EXPECT_EQ(stats().sceneDrawCalls, 0);
    EXPECT_EQ(stats().skyDrawCalls, 0);
    Rgb c = Pixel(640, 360);
    // The three channels together stay under 120, an average below 40: nearly black, not sky.
    EXPECT_LT(c[0] + c[1] + c[2], 3 * 40) << Describe(c);
}

TEST_F(RendererWindow, TextOutsideACanvasIsDrawnWhereItsPointIsSeen) {
    // Declared outside the callbacks and captured by reference, because the entity is created
    // while the scene is being built but moved and checked afterwards.
    engine::Text* label = nullptr;
    Open([&label](engine::App& a) {
        a.AddScene("WorldText", [&label](engine::Scene& s) {
            Camera(s, Vec3(0.0f, 0.0f, -10.0f), Vec3(0.0f));
            engine::Entity& e = s.CreateEntity("Label");
            e.transform().SetPosition(Vec3(-3.0f, 0.0f, 0.0f));
            label = &e.AddComponent<engine::Text>();
            label->text = "WWW";
            label->fontSize = 60;
            label->color = engine::Color(1.0f, 0.0f, 1.0f, 1.0f);
        });
    });
    app().LoadScene(0);
    Run(2);
    ASSERT_NE(label, nullptr);
    // Counts magenta among 41 rows of 81 samples, two pixels apart, around a point. The strict
    // limits leave out blended glyph edges, so the test asks for only 50 or so hits out of 3321.
    auto magentaAround = [&](engine::Vec2 p) {
        int n = 0;
        for (int dy = -40; dy <= 40; dy += 2)
            for (int dx = -80; dx <= 80; dx += 2) {
                Rgb c = PixelAtScreenPoint(p + engine::Vec2(float(dx), float(dy)));
                if (c[0] > 200 && c[1] < 80 && c[2] > 200) ++n;
            }
        return n;
    };
    engine::Vec3 at = engine::Camera::main()->WorldToScreenPoint(Vec3(-3.0f, 0.0f, 0.0f));
    // The camera looks straight along z at x 0, so a flip about the middle of the 1280-pixel-wide
    // screen takes x to 1280 - x: 400 would become 880.
    engine::Vec2 point(at.x, at.y), mirrored(1280.0f - at.x, at.y);
    EXPECT_GT(magentaAround(point), 50);
    EXPECT_EQ(magentaAround(mirrored), 0);
    // Behind the camera it is not drawn (not mirrored through it).
    label->transform().SetPosition(Vec3(3.0f, 0.0f, -20.0f));
    // The label is now 10 units behind the camera at x 3. Dividing by that negative depth gives 3
    // / -10, the same as the old -3 / 10, so an unclipped label would reappear at the first point.
    // The extra frame draws the new position before the pixels are read.
    Run(1);
    EXPECT_EQ(magentaAround(point), 0);
    EXPECT_EQ(magentaAround(mirrored), 0);
}

}  // namespace
}  // namespace testing_window
