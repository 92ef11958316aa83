// The 3D pass: instancing by mesh and picture, block edges, the light's shadow, the sky.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <set>
#include <vector>

#include "WindowTest.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/ui/Text.h"

namespace tests::window {
namespace {

using engine::Vec3;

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

std::shared_ptr<engine::Material> Content(const char* name) {
    return engine::App::Current().resources().Load<engine::Material>(name);
}

int Luma(const Rgb& c) {
    return (c[0] * 3 + c[1] * 6 + c[2]) / 10;
}

class RendererWindow : public WindowTest {
protected:
    // A grey field seen from above and behind, with a 2-unit block named "Block" over it and
    // more named "Post".
    void OpenShadowScene(Vec3 block, std::vector<Vec3> posts = {}) {
        Open([block, posts](engine::App& a) {
            a.AddScene("Shadow", [block, posts](engine::Scene& s) {
                Camera(s, Vec3(0.0f, 12.0f, -14.0f), Vec3(0.0f, 0.0f, 0.0f));
                auto plain = std::make_shared<engine::Material>(
                    "Plain", engine::Color(0.8f, 0.8f, 0.8f, 1.0f));
                Shape(s, "Ground", engine::PrimitiveType::Plane, Vec3(0.0f), Vec3(4.0f), plain);
                Shape(s, "Block", engine::PrimitiveType::Cube, block, Vec3(2.0f), plain);
                for (Vec3 p : posts)
                    Shape(s, "Post", engine::PrimitiveType::Cube, p, Vec3(2.0f), plain);
            });
        });
    }
};

TEST_F(RendererWindow, HundredTwentyBlocksInThreeTexturesTakeOneDrawCallPerTexture) {
    Open([](engine::App& a) {
        a.AddScene("Blocks", [](engine::Scene& s) {
            Camera(s, Vec3(0.0f, 9.0f, -22.0f), Vec3(0.0f, 3.0f, 0.0f));
            Shape(s, "Field", engine::PrimitiveType::Plane, Vec3(0.0f), Vec3(6.0f),
                  Content("Field"));
            const char* materials[] = {"Wood", "Brick", "Stone"};
            for (int i = 0; i < 120; ++i) {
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
    EXPECT_EQ(stats().InstancesOf("Cube"), 120);
    EXPECT_LE(stats().DrawCallsFor("Cube"), 10);
    EXPECT_EQ(stats().DrawCallsFor("Cube"), 3) << "one per (mesh, picture) pair";
    // The field and its continuation to the horizon share one call.
    EXPECT_EQ(stats().DrawCallsFor("Plane"), 1);
    EXPECT_EQ(stats().looks, 4);
    // The wall of blocks stands where it was put: the middle of the screen is no longer sky.
    EXPECT_FALSE(BlueDominant(Pixel(640, 400))) << Describe(Pixel(640, 400));
}

TEST_F(RendererWindow, ABlockShadowsTheGroundUnderItAlongTheLight) {
    Vec3 lightDirection(0.0f);
    OpenShadowScene(Vec3(0.0f, 3.0f, 0.0f));
    lightDirection = glm::normalize(win_->renderer().scene().lightDirection);
    app().LoadScene(0);
    Run(2);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Where the light through the block's centre meets the ground, and a spot as far the other way.
    Vec3 center(0.0f, 3.0f, 0.0f);
    Vec3 shadowed = center + lightDirection * (center.y / -lightDirection.y);
    Vec3 open = Vec3(-shadowed.x, 0.0f, -shadowed.z);
    engine::Vec3 a = camera->WorldToScreenPoint(shadowed), b = camera->WorldToScreenPoint(open);
    Rgb inShadow = PixelAtScreenPoint({a.x, a.y}), lit = PixelAtScreenPoint({b.x, b.y});
    EXPECT_LT(Luma(inShadow) * 10, Luma(lit) * 8)
        << "shadow " << Describe(inShadow) << ", lit " << Describe(lit);
    // The top of the block faces the light and is brighter than the ground's shadow.
    engine::Vec3 top = camera->WorldToScreenPoint(Vec3(0.0f, 4.0f, 0.0f));
    EXPECT_GT(Luma(PixelAtScreenPoint({top.x, top.y - 4.0f})), Luma(inShadow));
}

// The shadow map is drawn again only when a caster or the light changed: a block that moves
// takes its shadow along at once, and frames where nothing moved keep the map as it was.
TEST_F(RendererWindow, AMovedBlockTakesItsShadowAlongAndAStillOneKeepsTheMap) {
    // The posts hold the map's box where it is while the block moves between them, so a map
    // that was not drawn again would show the block's shadow where it stood before.
    const Vec3 before(-1.0f, 4.0f, 0.0f), after(2.0f, 4.0f, 0.0f);
    OpenShadowScene(before, {Vec3(-6.0f, 4.0f, 0.0f), Vec3(6.0f, 4.0f, 0.0f)});
    const Vec3 lightDirection = glm::normalize(win_->renderer().scene().lightDirection);
    app().LoadScene(0);
    // Where the light through the block's centre meets the ground.
    auto shadowAt = [&](Vec3 center) {
        Vec3 p = center + lightDirection * (center.y / -lightDirection.y);
        engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(p);
        return Luma(PixelAtScreenPoint({s.x, s.y}));
    };
    Run(2);
    EXPECT_TRUE(stats().shadowMapKept);
    EXPECT_EQ(stats().shadowDrawCalls, 0);
    const int shadowed = shadowAt(before), open = shadowAt(after);
    EXPECT_LT(shadowed * 10, open * 8) << "shadow " << shadowed << ", lit " << open;

    app().Find("Block")->transform().SetPosition(after);
    Run(1);
    EXPECT_FALSE(stats().shadowMapKept);
    EXPECT_EQ(stats().shadowDrawCalls, 1);
    EXPECT_LT(shadowAt(after) * 10, shadowAt(before) * 8)
        << "shadow " << shadowAt(after) << ", lit " << shadowAt(before);
    // Still again: the map is kept and still right.
    Run(1);
    EXPECT_TRUE(stats().shadowMapKept);
    EXPECT_LT(shadowAt(after) * 10, shadowAt(before) * 8)
        << "shadow " << shadowAt(after) << ", lit " << shadowAt(before);
}

TEST_F(RendererWindow, MaterialsSharingAPictureShareADrawCallAndKeepTheirColours) {
    Open([](engine::App& a) {
        a.AddScene("Colours", [](engine::Scene& s) {
            Camera(s, Vec3(0.0f, 2.0f, -9.0f), Vec3(0.0f, 1.0f, 0.0f));
            auto wood = Content("Wood");
            const engine::Color colours[] = {{1.0f, 0.2f, 0.2f, 1.0f}, {0.2f, 0.3f, 1.0f, 1.0f}};
            for (int i = 0; i < 2; ++i) {
                // Each block its own material instance, as a level's blocks are after a recolour.
                auto m = std::make_shared<engine::Material>("Wood (Instance)", colours[i]);
                m->picture = wood->picture;
                Shape(s, "Block", engine::PrimitiveType::Cube,
                      Vec3(i == 0 ? -1.5f : 1.5f, 1.0f, 0.0f), Vec3(2.0f), m);
            }
        });
    });
    app().LoadScene(0);
    Run(1);
    // The shadow pass shares the call too (a frame after, nothing having moved, keeps the map).
    EXPECT_EQ(stats().shadowDrawCalls, 1);
    Run(1);
    EXPECT_EQ(stats().DrawCallsFor("Cube"), 1);
    EXPECT_EQ(stats().InstancesOf("Cube"), 2);
    engine::Camera* camera = engine::Camera::main();
    engine::Vec3 left = camera->WorldToScreenPoint(Vec3(-1.5f, 1.0f, -1.0f));
    engine::Vec3 right = camera->WorldToScreenPoint(Vec3(1.5f, 1.0f, -1.0f));
    Rgb l = PixelAtScreenPoint({left.x, left.y}), r = PixelAtScreenPoint({right.x, right.y});
    EXPECT_GT(l[0], l[2] + 20) << Describe(l);
    EXPECT_GT(r[2], r[0] + 20) << Describe(r);
}

// Two equal blocks touching side by side, looked at square on: along a row of pixels across
// both faces the seam is darker than either face's middle, near by and as far off as the last
// level's camera stands, in a plain colour and in the game's wood.
TEST_F(RendererWindow, TheSeamBetweenTwoEqualBlocksShowsNearAndFar) {
    struct Case {
        float distance;
        const char* material;  // of the game's content; null: a plain grey
    } cases[] = {{6.0f, nullptr}, {33.0f, nullptr}, {33.0f, "Wood"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + (c.material ? " wood" : " plain"));
        Open([c](engine::App& a) {
            a.AddScene("Seam", [c](engine::Scene& s) {
                Camera(s, Vec3(0.0f, 1.0f, -c.distance), Vec3(0.0f, 1.0f, 0.0f));
                auto look = c.material ? Content(c.material)
                                       : std::make_shared<engine::Material>(
                                             "Plain", engine::Color(0.8f, 0.8f, 0.8f, 1.0f));
                Shape(s, "Left", engine::PrimitiveType::Cube, Vec3(-0.5f, 1.0f, 0.0f), Vec3(1.0f),
                      look);
                Shape(s, "Right", engine::PrimitiveType::Cube, Vec3(0.5f, 1.0f, 0.0f), Vec3(1.0f),
                      look);
            });
        });
        app().LoadScene(0);
        Run(2);
        engine::Camera* camera = engine::Camera::main();
        // The mean brightness of a face's middle, over a little square, so grain averages out.
        auto face = [&](float x) {
            int sum = 0, n = 0;
            for (float dx = -0.15f; dx <= 0.15f; dx += 0.05f)
                for (float dy = -0.15f; dy <= 0.15f; dy += 0.05f) {
                    engine::Vec3 p = camera->WorldToScreenPoint(Vec3(x + dx, 1.0f + dy, -0.5f));
                    sum += Luma(PixelAtScreenPoint({p.x, p.y}));
                    ++n;
                }
            return sum / n;
        };
        int darkest = 255;
        engine::Vec3 a = camera->WorldToScreenPoint(Vec3(-0.1f, 1.0f, -0.5f));
        engine::Vec3 b = camera->WorldToScreenPoint(Vec3(0.1f, 1.0f, -0.5f));
        for (float x = a.x; x <= b.x; x += 1.0f)
            darkest = std::min(darkest, Luma(PixelAtScreenPoint({x, a.y})));
        int leftFace = face(-0.5f), rightFace = face(0.5f);
        EXPECT_LT(darkest * 100, leftFace * 85) << "seam " << darkest << ", face " << leftFace;
        EXPECT_LT(darkest * 100, rightFace * 85) << "seam " << darkest << ", face " << rightFace;
        if (!c.material) {
            EXPECT_NEAR(face(-0.3f), leftFace, 12) << "evenly lit off its edges";
        }
        win_.reset();
    }
}

// A sphere around the camera is the sky seen from inside: its colour shows overhead, and the
// field under it runs on to the horizon instead of ending.
TEST_F(RendererWindow, ASkySphereAroundTheCameraTintsTheSkyAndTheFieldReachesTheHorizon) {
    std::shared_ptr<engine::Material> sky;
    Open([&sky](engine::App& a) {
        a.AddScene("Sky", [&sky](engine::Scene& s) {
            Camera(s, Vec3(0.0f, 3.0f, -12.0f), Vec3(0.0f, 3.0f, 0.0f));
            sky = std::make_shared<engine::Material>("Sky", engine::Color(0.9f, 0.3f, 0.2f, 1.0f));
            Shape(s, "Sky", engine::PrimitiveType::Sphere, Vec3(0.0f), Vec3(400.0f), sky);
            Shape(
                s, "Ground", engine::PrimitiveType::Plane, Vec3(0.0f), Vec3(2.0f),
                std::make_shared<engine::Material>("Grass", engine::Color(0.2f, 0.7f, 0.2f, 1.0f)));
        });
    });
    app().LoadScene(0);
    Run(2);
    Rgb red = Pixel(640, 20);
    EXPECT_GT(red[0], red[2] + 40) << Describe(red);
    // Below the horizon, well past the 20-unit ground, the field goes on (in haze, still green).
    engine::Vec3 far = engine::Camera::main()->WorldToScreenPoint(Vec3(0.0f, 0.0f, 60.0f));
    EXPECT_TRUE(GreenDominant(PixelAtScreenPoint({far.x, far.y - 2.0f})))
        << Describe(PixelAtScreenPoint({far.x, far.y - 2.0f}));
    sky->color = engine::Color(0.2f, 0.3f, 0.9f, 1.0f);
    Run(1);
    Rgb blue = Pixel(640, 20);
    EXPECT_GT(blue[2], blue[0] + 40) << Describe(blue);
}

TEST_F(WindowTest, TheMenuSkyChangesWithTheSeed) {
    std::set<Rgb> skies;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        // A display of its own per window: SDL's video does not come back up reliably after
        // several rounds in one process.
        win_.reset();
        display_.reset();
        display_ = std::make_unique<XvfbDisplay>();
        ASSERT_TRUE(display_->ok()) << display_->error();
        ASSERT_NO_FATAL_FAILURE(Open({}, 1280, 720, seed));
        app().LoadScene(0);
        ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == "Menu"; }, 300));
        Run(5);
        Rgb c = Pixel(640, 4);
        skies.insert({c[0] / 16, c[1] / 16, c[2] / 16});
    }
    EXPECT_GE(skies.size(), 2u) << "four seeds, one sky";
}

// A solid red block and a see-through one against the sky, drawn at the window's pixels and at
// half of them: the sky stays behind both, and the scaled picture fills the whole window.
TEST_F(RendererWindow, TheSkyShowsBehindSeeThroughThingsAtAnyRenderScale) {
    Open([](engine::App& a) {
        a.AddScene("Glass", [](engine::Scene& s) {
            Camera(s, Vec3(0.0f, 2.0f, -10.0f), Vec3(0.0f, 4.0f, 0.0f));
            Shape(s, "Solid", engine::PrimitiveType::Cube, Vec3(-2.0f, 4.0f, 0.0f), Vec3(1.5f),
                  std::make_shared<engine::Material>("Red", engine::Color(0.9f, 0.1f, 0.1f, 1.0f)));
            Shape(
                s, "Glass", engine::PrimitiveType::Cube, Vec3(2.0f, 4.0f, 0.0f), Vec3(1.5f),
                std::make_shared<engine::Material>("Glass", engine::Color(0.9f, 0.1f, 0.1f, 0.4f)));
        });
    });
    app().LoadScene(0);
    for (float scale : {0.5f, 1.0f}) {
        SCOPED_TRACE("RenderScale " + std::to_string(scale));
        app().settings().SetFloat(engine::gl::WindowRenderer::kRenderScaleSetting, scale);
        Run(2);
        engine::Camera* camera = engine::Camera::main();
        engine::Vec3 solid = camera->WorldToScreenPoint(Vec3(-2.0f, 4.0f, -0.75f));
        engine::Vec3 glass = camera->WorldToScreenPoint(Vec3(2.0f, 4.0f, -0.75f));
        Rgb red = PixelAtScreenPoint({solid.x, solid.y});
        EXPECT_GT(red[0], red[2] + 60) << Describe(red);
        // Through the glass: the sky's blue, reddened, never the dark of an empty frame.
        Rgb through = PixelAtScreenPoint({glass.x, glass.y});
        EXPECT_GT(through[2], 90) << Describe(through);
        EXPECT_GT(through[0], through[1] + 20) << Describe(through);
        // The far corners of the window show sky too.
        for (Rgb corner : {Pixel(2, 2), Pixel(1277, 2)})
            EXPECT_TRUE(BlueDominant(corner)) << Describe(corner);
    }
}

TEST_F(RendererWindow, WithoutAMainCameraOnlyTheUiIsDrawn) {
    Open([](engine::App& a) { a.AddScene("Empty", [](engine::Scene&) {}); });
    app().LoadScene(0);
    Run(2);
    EXPECT_EQ(stats().sceneDrawCalls, 0);
    EXPECT_EQ(stats().skyDrawCalls, 0);
    Rgb c = Pixel(640, 360);
    EXPECT_LT(c[0] + c[1] + c[2], 3 * 40) << Describe(c);
}

TEST_F(RendererWindow, TextOutsideACanvasIsDrawnWhereItsPointIsSeen) {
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
    engine::Vec2 point(at.x, at.y), mirrored(1280.0f - at.x, at.y);
    EXPECT_GT(magentaAround(point), 50);
    EXPECT_EQ(magentaAround(mirrored), 0);
    // Behind the camera it is not drawn (not mirrored through it).
    label->transform().SetPosition(Vec3(3.0f, 0.0f, -20.0f));
    Run(1);
    EXPECT_EQ(magentaAround(point), 0);
    EXPECT_EQ(magentaAround(mirrored), 0);
}

}  // namespace
}  // namespace tests::window
