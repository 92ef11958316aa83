/*
 * Measures collider shapes from outside by casting rays at them, instead of reading their stored
 * sizes. SurfaceAlong turns a ray hit into one signed coordinate, which the tests compare with the
 * size expected from the collider's dimensions, the entity's scale and its parent. Separate tests
 * cover scale changes at run time, parented entities and sizes that give no usable shape.
 */
#include <functional>

#include "PhysicsTest.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/PrimitiveMesh.h"

using namespace engine;

class PhysicsColliderShapeTest : public PhysicsTest {};

namespace {
// Where a ray from far away along `dir` first meets the surface, as a coordinate along `dir`.
float SurfaceAlong(Vec3 through, Vec3 dir) {
    // The ray starts 50 units back, so the shape must lie within that distance of the starting
    // point to be entered from outside.
    auto hit = Physics::Raycast(through - dir * 50.0f, dir);
    // NaN fails EXPECT_NEAR, so a miss cannot pass as a coordinate.
    return hit ? glm::dot(hit->point, dir) : std::nanf("");
}
}  // namespace

TEST_F(PhysicsColliderShapeTest, SizesFollowTheEntityScale) {
    // One shape, the scale put on its entity, and the ray that probes it. surface is measured
    // along dir, so a face the ray meets before the origin has a negative value.
    struct Case {
        const char* what;
        std::function<void(Entity&)> add;
        Vec3 scale;
        Vec3 through;  // the ray passes this point
        Vec3 dir;
        float surface;
    };
    // A box 1 wide at scale 2 has its left face at x = -1, where a ray to the right meets it. With
    // height 2 and scale 1.5 the top is at y = 1.5, which reads as -1.5 along the downward ray.
    // The default sphere of radius 0.5 under scale (1, 3, 1) grows to 1.5 on every axis.
    const Case cases[] = {
        {"box",
         [](Entity& e) { e.AddComponent<BoxCollider>(Vec3(1, 2, 1)); },
         {2, 1, 1},
         {0, 0, 0},
         kRight,
         -1.0f},
        {"box height",
         [](Entity& e) { e.AddComponent<BoxCollider>(Vec3(1, 2, 1)); },
         {2, 1.5f, 1},
         {0, 0, 0},
         -kUp,
         -1.5f},
        {"box centre",
         [](Entity& e) {
             // The centre offset scales too: 1 times 3 puts the centre at z = 3, and half the
             // depth is 1.5, so the far face is at z = 4.5, or -4.5 along the backward ray.
             e.AddComponent<BoxCollider>().SetCenter({0, 0, 1});
         },
         {1, 1, 3},
         {0, 0, 0},
         -kForward,
         -4.5f},
        {"sphere takes the largest axis",
         [](Entity& e) { e.AddComponent<SphereCollider>(); },
         {1, 3, 1},
         {0, 0, 0},
         kRight,
         -1.5f},
        {"cylinder side",
         [](Entity& e) { e.AddComponent<CylinderCollider>(); },
         {2, 1, 2},
         {0, 0, 0},
         kRight,
         -1.0f},
        {"cylinder top",
         [](Entity& e) { e.AddComponent<CylinderCollider>(); },
         {2, 3, 2},
         {0, 0, 0},
         -kUp,
         -3.0f},
        {"capsule top",
         [](Entity& e) { e.AddComponent<CapsuleCollider>(); },
         {1, 2, 1},
         {0, 0, 0},
         -kUp,
         -2.0f},
        {"capsule side",
         [](Entity& e) { e.AddComponent<CapsuleCollider>(); },
         {3, 2, 1},
         {0, 0, 0},
         kRight,
         -1.5f},
        {"wedge slope",
         [](Entity& e) {
             // At scale 2 the slope runs from y = 1 at x = -1 down to y = -1 at x = 1. At x = 0.5
             // it is at y = -0.5, which is 0.5 along the downward ray.
             e.AddComponent<ConvexHullCollider>(*PrimitiveMesh(PrimitiveType::Wedge));
         },
         {2, 2, 2},
         {0.5f, 0, 0},
         -kUp,
         0.5f},
        {"wedge back",
         [](Entity& e) {
             e.AddComponent<ConvexHullCollider>(*PrimitiveMesh(PrimitiveType::Wedge));
         },
         {2, 2, 2},
         {0, 0, 0},
         kRight,
         -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entity& e = app->CreateEntity(c.what);
        c.add(e);
        // Set after the collider was added and probed with no frame between, so the ray must
        // already see the new scale.
        e.transform().SetLocalScale(c.scale);
        // The hull's margin lies outside its points.
        float tolerance = std::string(c.what).starts_with("wedge") ? 0.02f : 2e-3f;
        EXPECT_NEAR(SurfaceAlong(c.through, c.dir), c.surface, tolerance);
        Destroy(e);
        // Lets the destruction take effect before the next case, whose ray crosses the same place.
        app->StepFrame();
    }
}

TEST_F(PhysicsColliderShapeTest, ScaleChangedAtRunTimeResizesTheBody) {
    Entity& e = Cube({0.0f, 0.0f, 0.0f}, false, "Grows");
    EXPECT_NEAR(SurfaceAlong(Vec3(0.0f), kRight), -0.5f, 1e-3f);
    e.transform().SetLocalScale({4.0f, 1.0f, 1.0f});
    app->StepFrame();
    // Width 4 puts the left face at -2.
    EXPECT_NEAR(SurfaceAlong(Vec3(0.0f), kRight), -2.0f, 1e-3f);
}

TEST_F(PhysicsColliderShapeTest, ChildEntityBodyFollowsItsParent) {
    Entity& parent = app->CreateEntity("Parent");
    parent.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    Entity& child = Cube({0.0f, 0.0f, 0.0f}, false, "Child");
    // With false the child keeps its local values and so takes on the parent's scale of 2. Keeping
    // its world size instead would leave a half size of 0.5.
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(SurfaceAlong(Vec3(0.0f), kRight), 1.0f, 1e-3f);  // world x 2, half size 1
    parent.transform().SetPosition({10.0f, 0.0f, 0.0f});
    // The child's centre moves to x = 12, and its left face lies 1 before that.
    EXPECT_NEAR(SurfaceAlong(Vec3(0.0f), kRight), 11.0f, 1e-3f);
}

TEST_F(PhysicsColliderShapeTest, DegenerateSizesAreLoggedAndNeverCrash) {
    Ground();
    Entity& flat = Cube({0.0f, 2.0f, 0.0f}, true, "Flat");
    flat.transform().SetLocalScale({1.0f, 0.0f, 1.0f});
    Entity& line = app->CreateEntity("Line");
    // Two of the three points coincide, leaving a line that encloses no volume.
    line.AddComponent<ConvexHullCollider>(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    line.AddComponent<Rigidbody>();
    Entity& nothing = app->CreateEntity("Nothing");
    nothing.AddComponent<SphereCollider>(std::nanf(""));
    app->RunFrames(100);

    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Collider of \"Flat\" has a height of 0"));
    EXPECT_TRUE(
        Log::Contains(LogLevel::Warning, "Convex hull collider of \"Line\" has 2 distinct points"));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Collider of \"Nothing\" has a radius of nan"));
    // The flat box still lands as a thin plate; the pointless hull leaves a body that meets
    // nothing.
    EXPECT_NEAR(flat.transform().position().y, 0.0f, 0.05f);
    // With nothing to collide with, 100 frames of free fall carry it far below the ground.
    EXPECT_LT(line.transform().position().y, -5.0f);
}
