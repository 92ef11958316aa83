/*
 * Checks how a camera maps between world points, pixels and rays, whether its matrices agree with
 * that mapping, and which camera counts as the main one. The fixture puts a camera on a new entity
 * of the inherited app, and the tests hold its answers against hand-worked geometry or against
 * each other: a point projected and brought back, a ray against a point under the same pixel. The
 * camera reads its screen size from the app, so changing that changes its answers.
 */
#include <functional>
#include <string>

#include "RenderTest.h"
#include "engine/render/Camera.h"

using namespace engine;

class RenderCameraTest : public RenderTest {
protected:
    // Poses the entity in world space, with angles in degrees. The default name is the one
    // Camera::main() looks for, so a test that needs a camera it must not find passes another. The
    // reference must not be used once the entity is destroyed.
    Camera& MakeCamera(Vec3 at, Vec3 euler, const char* name = "Main Camera") {
        Entity& e = app->CreateEntity(name);
        e.transform().SetPosition(at);
        e.transform().SetEulerAngles(euler);
        return e.AddComponent<Camera>();
    }
};

TEST_F(RenderCameraTest, ScreenAxesDepthAndCentre) {
    Camera& cam = MakeCamera({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
    const float w = float(app->screen().width), h = float(app->screen().height);
    Vec3 centre = cam.WorldToScreenPoint({0.0f, 0.0f, 5.0f});
    EXPECT_NEAR(centre.x, w / 2, 1e-3f);
    EXPECT_NEAR(centre.y, h / 2, 1e-3f);
    EXPECT_NEAR(centre.z, 15.0f, 1e-4f);  // depth along the view
    Vec3 upRight = cam.WorldToScreenPoint({1.0f, 1.0f, 0.0f});
    EXPECT_GT(upRight.x, w / 2);  // +x is to the right
    EXPECT_GT(upRight.y, h / 2);  // +y is up; the origin is bottom-left

    // The top edge of the view is fov / 2 above the axis.
    float top = 10.0f * std::tan(glm::radians(cam.fieldOfView / 2));
    // Both points lie on the plane z = 0, 10 units ahead of the camera, hence the 10 in top. The
    // half-width there is the half-height times the aspect ratio, w / h.
    EXPECT_NEAR(cam.WorldToScreenPoint({0.0f, top, 0.0f}).y, h, 1e-2f);
    EXPECT_NEAR(cam.WorldToScreenPoint({top * w / h, 0.0f, 0.0f}).x, w, 1e-2f);
}

TEST_F(RenderCameraTest, WorldToScreenAndBackRoundTrips) {
    const Vec3 poses[][2] = {
        {{0, 0, -10}, {0, 0, 0}}, {{3, 7, -2}, {25, 40, 0}}, {{-5, 2, 8}, {10, 200, 15}}};
    for (const auto& pose : poses) {
        Camera& cam = MakeCamera(pose[0], pose[1], "Cam");
        for (Vec3 local :
             {Vec3(0, 0, 5), Vec3(1.5f, -2, 12), Vec3(-4, 3, 30), Vec3(0.1f, 0.2f, 0.5f)}) {
            Vec3 world = cam.transform().TransformPoint(local);
            Vec3 screen = cam.WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            Vec3 back = cam.ScreenToWorldPoint(screen);
            // The allowed error grows with depth: 0.03 for the point 30 units away, but no less
            // than 0.001, as for the one at 0.5.
            EXPECT_NEAR(glm::length(back - world), 0.0f, 1e-3f * std::max(1.0f, local.z));
        }
        Destroy(cam.entity());
        app->StepFrame();
    }
}

TEST_F(RenderCameraTest, RayThroughAScreenPointStartsOnTheNearPlaneAndPassesItsWorldPoints) {
    Camera& cam = MakeCamera({2, 3, -4}, {15, 30, 0});
    for (Vec2 px : {Vec2(640, 360), Vec2(0, 0), Vec2(1280, 720), Vec2(100, 600)}) {
        Ray ray = cam.ScreenPointToRay(px);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        Vec3 o = cam.WorldToScreenPoint(ray.origin);
        EXPECT_NEAR(o.z, cam.nearClipPlane, 1e-4f);
        EXPECT_NEAR(o.x, px.x, 1e-2f);
        // A second point under the same pixel, 50 units deep. The unit vector to it from the ray's
        // origin must match the direction, which makes their dot product 1.
        Vec3 far = cam.ScreenToWorldPoint(Vec3(px, 50.0f));
        Vec3 toFar = glm::normalize(far - ray.origin);
        EXPECT_NEAR(glm::dot(toFar, ray.direction), 1.0f, 1e-5f);
    }
    // This needs the app to start with a 1280 by 720 screen, where (640, 360) is the exact centre
    // and the ray runs straight ahead.
    Ray centre = cam.ScreenPointToRay({640, 360});
    EXPECT_NEAR(glm::dot(centre.direction, cam.transform().forward()), 1.0f, 1e-5f);
}

// A ray asked again is the one the camera works out from its pose, lens and screen at that
// moment, whatever of them changed since it was last asked (here, each in turn), and also when
// only the camera's parent moved.
TEST_F(RenderCameraTest, ARayAskedAgainFollowsEveryChangeOfPoseLensAndScreen) {
    Entity& rig = app->CreateEntity("Rig");
    Camera& cam = MakeCamera({2, 3, -4}, {15, 30, 0});
    cam.transform().SetParent(&rig.transform());
    const Vec2 px(300, 200);
    // What a camera that never answered before gives for the same settings.
    auto fresh = [&] {
        Entity& e = app->CreateEntity("Fresh");
        // World position and rotation are copied, not local ones, so this camera without a parent
        // still stands where the rig has carried the other.
        e.transform().SetPosition(cam.transform().position());
        e.transform().SetRotation(cam.transform().rotation());
        Camera& c = e.AddComponent<Camera>();
        c.fieldOfView = cam.fieldOfView;
        c.nearClipPlane = cam.nearClipPlane;
        c.farClipPlane = cam.farClipPlane;
        c.lensShift = cam.lensShift;
        Ray r = c.ScreenPointToRay(px);
        Destroy(e);
        return r;
    };
    auto near = [](const Ray& a, const Ray& b) {
        return glm::length(a.origin - b.origin) < 1e-4f &&
               glm::length(a.direction - b.direction) < 1e-5f;
    };
    // The changes pile up and none is undone, which is why fresh() copies the settings anew on
    // each call. The narrower screen moves the centre from x = 640 to 450, so pixel 300 goes from
    // 340 left of it to 150.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"its place",
         [&] {
             cam.transform().SetPosition({-1, 5, 2});
         }},
        {"its turn",
         [&] {
             cam.transform().SetEulerAngles({40, -10, 0});
         }},
        {"its parent",
         [&] {
             rig.transform().SetPosition({0, 2, 9});
         }},
        {"the field of view", [&] { cam.fieldOfView = 35.0f; }},
        {"the near plane", [&] { cam.nearClipPlane = 2.0f; }},
        {"the lens shift", [&] { cam.lensShift = Vec2(0.3f, -0.1f); }},
        {"the screen", [&] { app->screen().width = 900; }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Asked after the earlier changes, so a difference can only come from this one. It also
        // makes the camera answer just before the change, so an answer kept too long would show up
        // in after.
        const Ray before = cam.ScreenPointToRay(px);
        change();
        const Ray after = cam.ScreenPointToRay(px);
        EXPECT_TRUE(near(after, fresh()));
        if (std::string(what) != "nothing") {
            EXPECT_FALSE(near(after, before));
        }
    }
}

TEST_F(RenderCameraTest, ProjectionMatrixAgreesWithScreenPoints) {
    Camera& cam = MakeCamera({1, 2, -6}, {10, -20, 5});
    cam.fieldOfView = 45.0f;
    const float w = float(app->screen().width), h = float(app->screen().height);
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(2, -1, 3), Vec3(-3, 4, 10)}) {
        // Dividing by w gives -1..1 across the view, then scaled to pixels: -1 becomes 0, 0
        // becomes w / 2 and 1 becomes w. A positive clip.w means the point is in front of the
        // camera.
        Vec4 clip = cam.viewProjectionMatrix() * Vec4(p, 1.0f);
        Vec3 ndc = Vec3(clip) / clip.w;
        Vec3 screen = cam.WorldToScreenPoint(p);
        EXPECT_NEAR((ndc.x + 1) / 2 * w, screen.x, 1e-2f);
        EXPECT_NEAR((ndc.y + 1) / 2 * h, screen.y, 1e-2f);
        EXPECT_GT(clip.w, 0.0f);
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
    }
    // Depth runs from -1 on the near plane to 1 on the far one, in front of the camera.
    auto depthAt = [&](float d) {
        // View space has +z ahead here, so a distance in front goes in as a positive z.
        Vec4 c = cam.projectionMatrix() * Vec4(0, 0, d, 1);
        return c.z / c.w;
    };
    EXPECT_NEAR(depthAt(cam.nearClipPlane), -1.0f, 1e-4f);
    EXPECT_NEAR(depthAt(cam.farClipPlane), 1.0f, 1e-3f);
}

TEST_F(RenderCameraTest, MainCameraIsTheOneOnTheActiveEntityNamedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& other = MakeCamera({0, 0, 0}, {0, 0, 0}, "Side Camera");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& main = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), &main);
    main.entity().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    other.entity().SetName("Main Camera");
    EXPECT_EQ(Camera::main(), &other);
    // Asked again after each change, as a frame asks it several times: the answer follows.
    main.entity().SetActive(true);
    // Creation order decides, not the order of naming or activating: other took the name later but
    // was made first.
    EXPECT_EQ(Camera::main(), &other) << "the first made of two named alike";
    app->Destroy(other.entity());
    // No frame runs after Destroy, so a destroyed entity has to stop counting at once.
    EXPECT_EQ(Camera::main(), &main);
    Entity& rig = app->CreateEntity("Rig");
    main.transform().SetParent(&rig.transform());
    rig.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr) << "under an inactive parent";
    rig.SetActive(true);
    EXPECT_EQ(Camera::main(), &main);
    main.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr) << "its camera switched off";
    main.SetEnabled(true);
    // Another app on the same thread has its own main camera.
    app.reset();
    // The old app is reset first, since make_unique would otherwise build the new one while the
    // old still lived. References into the old app, such as main and rig, are dead from here on.
    app = std::make_unique<engine::App>(engine::AppConfig{.dataDir = dir.str(), .seed = 2});
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& fresh = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), &fresh);
}

TEST_F(RenderCameraTest, ImpossibleSettingsGiveFiniteAnswersAndOneWarning) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam.fieldOfView = 0.0f;
    cam.nearClipPlane = -1.0f;
    cam.farClipPlane = -5.0f;
    app->screen().height = 0;
    // The settings stay bad through all the rounds, so the count at the end shows that the warning
    // is not repeated with each call.
    for (int i = 0; i < 3; ++i) {
        Vec3 s = cam.WorldToScreenPoint({1, 1, 1});
        Ray r = cam.ScreenPointToRay({10, 10});
        Mat4 p = cam.projectionMatrix();
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(r.direction.x) &&
                    std::isfinite(p[0][0]));
    }
    // The depth is 0 here, where a plain perspective divide would divide by zero.
    Vec3 behindPlane = cam.WorldToScreenPoint({1, 0, 0});  // in the camera's own plane
    EXPECT_TRUE(std::isfinite(behindPlane.x));
    EXPECT_EQ(Log::Count("Camera \"Main Camera\": field of view"), 1u);
}
