/*
 * Tests what moves and varies behind the menu: a camera that circles a centre, and a randomizer
 * that shows one building and picks the sky and ground materials. The parts are built by hand and
 * their references filled in before the first frame, when the randomizer makes its choice. Missing
 * references or empty arrays must leave the scene as it was. The last test looks at the same parts
 * in the real menu scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "MenuTest.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/menu/MenuCameraAnimation.h"
#include "game/menu/MenuRandomizer.h"

using namespace game;
using engine::Vec3;

namespace {

class Scenery : public MenuTest {
protected:
    MenuCameraAnimation& MakeCamera(Vec3 centre, Vec3 from) {
        engine::Entity& c = app->CreateEntity("Centre");
        c.transform().SetPosition(centre);
        engine::Entity& cam = app->CreateEntity("Main Camera");
        cam.transform().SetPosition(from);
        auto& anim = cam.AddComponent<MenuCameraAnimation>();
        anim.m_centerOfTheWorld = &c;
        anim.m_cam = &cam.AddComponent<engine::Camera>();
        return anim;
    }
    // The angle about the vertical axis in radians, measured from +z towards +x. Height plays no
    // part, so a camera above the centre reads the same as one level with it.
    static float AngleAround(Vec3 p, Vec3 centre) {
        return std::atan2(p.x - centre.x, p.z - centre.z);
    }
};

}  // namespace

TEST_F(Scenery, TheCameraCirclesTheCentreAtFiveDegreesASecondFacingIt) {
    const Vec3 centre(2.0f, 1.0f, 3.0f);
    // The camera starts 10 units from the centre along z and 5 above it. Those figures give the
    // radius of 10 and the height of 6 expected after the turn.
    auto& anim = MakeCamera(centre, Vec3(2.0f, 6.0f, -7.0f));
    engine::Transform& t = anim.m_cam->transform();
    const float before = AngleAround(t.position(), centre);
    // 120 frames of 1/60 s at 5 degrees a second make the 10 degrees checked below.
    app->RunFrames(120);  // two seconds
    const Vec3 p = t.position();
    float turned = (AngleAround(p, centre) - before) * 180.0f / 3.14159265f;
    // The start lies at 180 degrees, where atan2 jumps to -180, so the raw difference may come out
    // near -350. The remainder folds that to 10, and fabs accepts either direction of turn.
    turned = std::fabs(std::remainder(turned, 360.0f));
    EXPECT_NEAR(turned, 10.0f, 0.2f);
    EXPECT_NEAR(p.y, 6.0f, 1e-3f);
    EXPECT_NEAR(glm::length(Vec3(p.x - centre.x, 0.0f, p.z - centre.z)), 10.0f, 1e-3f);
    const Vec3 toCentre = glm::normalize(centre - p);
    // A dot product near 1 means the camera also tilts down at the lower centre, not just turns
    // towards it.
    EXPECT_GT(glm::dot(t.forward(), toCentre), 0.9999f);

    app->time().timeScale = 0.0f;  // game time stands still, and so does the camera
    app->RunFrames(30);
    EXPECT_NEAR(glm::length(t.position() - p), 0.0f, 1e-4f);
}

TEST_F(Scenery, ACameraWithoutACentreStaysPut) {
    auto& anim = MakeCamera(Vec3(0.0f), Vec3(0.0f, 1.0f, -5.0f));
    anim.m_centerOfTheWorld = nullptr;
    app->RunFrames(10);
    EXPECT_EQ(anim.m_cam->transform().position(), Vec3(0.0f, 1.0f, -5.0f));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "needs a centre and a camera"));
}

TEST_F(Scenery, TheRandomizerShowsOneBuildingAndPicksSkyAndGround) {
    std::set<int> buildingsSeen;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // Seeding comes before the frame in which the choice is made, so each of the twelve rounds
        // can be repeated exactly.
        engine::Random::Seed(seed);
        auto& r = app->CreateEntity("Randomizer").AddComponent<MenuRandomizer>();
        r.m_skyRenderer = &app->CreateEntity("Sky").AddComponent<engine::MeshRenderer>();
        r.m_groundRenderer = &app->CreateEntity("Ground").AddComponent<engine::MeshRenderer>();
        for (int i = 0; i < 3; ++i) {
            r.m_skyMaterialArray.push_back(
                std::make_shared<engine::Material>("sky" + std::to_string(i)));
            r.m_groundMaterialArray.push_back(
                std::make_shared<engine::Material>("ground" + std::to_string(i)));
            engine::Entity& b = app->CreateEntity("Building" + std::to_string(i));
            // Hidden at first, so a building found active was switched on by the randomizer.
            b.SetActive(false);
            r.m_buildingArray.emplace_back(&b);
        }
        app->StepFrame();
        int shown = 0;
        for (int i = 0; i < 3; ++i)
            if (r.m_buildingArray[static_cast<size_t>(i)]->activeSelf()) {
                ++shown;
                buildingsSeen.insert(i);
            }
        EXPECT_EQ(shown, 1);
        EXPECT_NE(std::find(r.m_skyMaterialArray.begin(), r.m_skyMaterialArray.end(),
                            r.m_skyRenderer->sharedMaterial()),
                  r.m_skyMaterialArray.end());
        EXPECT_NE(std::find(r.m_groundMaterialArray.begin(), r.m_groundMaterialArray.end(),
                            r.m_groundRenderer->sharedMaterial()),
                  r.m_groundMaterialArray.end());
        // The round's buildings and renderers stay in the scene. Later rounds are not confused by
        // them, as the checks go through the new randomizer's own arrays.
        app->Destroy(r.entity());
    }
    EXPECT_EQ(buildingsSeen.size(), 3u);  // every building gets its turn
}

TEST_F(Scenery, EmptyArraysLeaveTheirItemAlone) {
    auto& r = app->CreateEntity("Randomizer").AddComponent<MenuRandomizer>();
    auto original = std::make_shared<engine::Material>("original");
    r.m_skyRenderer =
        &app->CreateEntity("Sky").AddComponent<engine::MeshRenderer>(nullptr, original);
    // The two halves are incomplete in opposite ways: the sky has a renderer but no materials, the
    // ground has materials but no renderer.
    r.m_groundMaterialArray.push_back(std::make_shared<engine::Material>("ground"));
    app->StepFrame();  // no ground renderer, no sky materials, no buildings: nothing breaks
    EXPECT_EQ(r.m_skyRenderer->sharedMaterial(), original);
    EXPECT_TRUE(
        engine::Log::Contains(engine::LogLevel::Warning, "the sky or ground renderer is not set"));
}

TEST_F(MenuTest, TheMenuSceneryShowsOneOfItsBuildings) {
    StartRun();
    int shown = 0;
    for (const char* name : {"Tower", "Pyramid", "Wall"})
        shown += Named(name)->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    auto* r = app->FindFirst<MenuRandomizer>();
    ASSERT_NE(r, nullptr);
    EXPECT_GE(r->m_skyMaterialArray.size(), 3u);
    EXPECT_GE(r->m_groundMaterialArray.size(), 3u);
    EXPECT_NE(r->m_skyRenderer->sharedMaterial(), nullptr);
    EXPECT_NE(engine::Camera::main(), nullptr);
}
