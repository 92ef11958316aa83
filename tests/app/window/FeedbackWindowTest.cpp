// What a hit looks like: dust where it lands, in a scene of its own and in "Level1" itself.
#include <gtest/gtest.h>

#include <cstdlib>

#include "WindowTest.h"
#include "app/LevelRequest.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Tags.h"
#include "game/feel/GameFeel.h"
#include "game/feel/Particle.h"
#include "game/feel/ScorePopup.h"

namespace tests::window {
namespace {

using engine::Vec3;

int Difference(const Rgb& a, const Rgb& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST_F(WindowTest, AnImpactThrowsDustThatShowsAroundItsPointAndThenClears) {
    Open([](engine::App& a) {
        a.AddSystem<game::GameFeel>(a);
        a.AddScene("Field", [](engine::Scene& s) {
            engine::Entity& cam = s.CreateEntity("Main Camera");
            cam.AddComponent<engine::Camera>();
            cam.transform().SetPosition(Vec3(0.0f, 2.0f, -5.0f));
            cam.transform().LookAt(Vec3(0.0f, 0.4f, 0.0f));
            engine::Entity& ground = s.CreateEntity("Ground");
            ground.AddComponent<engine::MeshRenderer>(
                engine::PrimitiveMesh(engine::PrimitiveType::Plane),
                std::make_shared<engine::Material>("Grass", engine::Color(0.2f, 0.6f, 0.2f, 1.0f)));
        });
    });
    app().LoadScene(0);
    Run(2);
    engine::Camera* camera = engine::Camera::main();
    engine::Vec3 c = camera->WorldToScreenPoint(Vec3(0.0f, 0.4f, 0.0f));
    auto region = [&] {
        std::vector<Rgb> out;
        for (int dy = -80; dy <= 80; dy += 4)
            for (int dx = -120; dx <= 120; dx += 4)
                out.push_back(PixelAtScreenPoint({c.x + float(dx), c.y + float(dy)}));
        return out;
    };
    auto changed = [](const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += Difference(a[i], b[i]) > 40 ? 1 : 0;
        return n;
    };
    std::vector<Rgb> before = region();
    app().GetSystem<game::GameFeel>()->Impact(Vec3(0.0f), 10.0f, true, false);
    Run(8);
    EXPECT_GE(stats().InstancesOf("Cube"), 10);
    EXPECT_GT(changed(before, region()), 10) << "no dust is seen around the impact";
    Run(90);  // every speck lives at most a second
    EXPECT_EQ(app().FindAll<game::Particle>().size(), 0u);
    EXPECT_LE(changed(before, region()), 2);
}

// A charged shot into the first level's tower: the cannon kicks back, dust or splinters fly where
// the ball strikes, and a block that falls shows its score rising from it.
TEST_F(WindowTest, AShotIntoTheFirstTowerThrowsSplintersAndShowsTheScore) {
    Open();
    app().AddSystem<game::app::LevelRequest>(1);
    app().LoadScene(0);
    ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == "Level1"; }, 900));
    Run(45);
    KeepScreenshot("level1-before-hit");
    engine::Entity* shoot = app().Find("ShootButton");
    ASSERT_NE(shoot, nullptr);
    // The cannon kicks back as it fires: its muzzle is seen to move.
    engine::Entity* muzzle = app().Find("Muzzle");
    ASSERT_NE(muzzle, nullptr);
    auto seen = [&] {
        engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(muzzle->transform().position());
        return engine::Vec2(p.x, p.y);
    };
    engine::Vec2 atRest = seen();
    Click(shoot->GetComponent<engine::RectTransform>()->WorldCenter(), 50);
    float kick = 0.0f;
    for (int i = 0; i < 12; ++i) {
        Run(1);
        kick = std::max(kick, glm::length(seen() - atRest));
    }
    EXPECT_GT(kick, 8.0f) << "the recoil does not show";
    ASSERT_TRUE(RunUntil([&] { return !app().FindAll<game::Particle>().empty(); }, 240))
        << "the ball's impact threw nothing";
    Run(10);  // the splinters spread out
    KeepScreenshot("level1-hit");
    EXPECT_GE(stats().InstancesOf("Cube"),
              int(app().FindAllWithTag(game::tags::kBlock).size()) + 4);
    ASSERT_TRUE(RunUntil([&] { return !app().FindAll<game::ScorePopup>().empty(); }, 600))
        << "no block scored";
    Run(10);
    KeepScreenshot("level1-score");
    // The popup's text is drawn where its point is seen: gold on the scene.
    engine::Entity& popup = app().FindAll<game::ScorePopup>().front()->entity();
    engine::Vec3 at = engine::Camera::main()->WorldToScreenPoint(popup.transform().position());
    int gold = 0;
    for (int dy = -20; dy <= 20; dy += 2)
        for (int dx = -40; dx <= 40; dx += 2) {
            Rgb p = PixelAtScreenPoint({at.x + float(dx), at.y + float(dy)});
            if (p[0] > 200 && p[1] > 160 && p[2] < 120) ++gold;
        }
    EXPECT_GT(gold, 5) << "no \"+42\" where the block fell";
}

}  // namespace
}  // namespace tests::window
