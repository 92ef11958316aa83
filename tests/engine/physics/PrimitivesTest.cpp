/*
 * Tests what CreatePrimitive builds: mesh, renderer, collider, name and parent. A table drives one
 * test over the primitive types, and another checks by ray and by a falling ball that the plane's
 * collider lies at its visible surface.
 */
#include "PhysicsTest.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

class PhysicsPrimitivesTest : public PhysicsTest {};

TEST_F(PhysicsPrimitivesTest, EachPrimitiveHasItsMeshAMatchingColliderAndARenderer) {
    struct Case {
        PrimitiveType type;
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing; each one names its
        // collider type for GetComponent.
        bool (*hasCollider)(Entity&);
        Vec3 size;  // of the renderer's bounds at scale 1
    };
    const Case cases[] = {
        {PrimitiveType::Cube,
         "Cube",
         [](Entity& e) { return e.GetComponent<BoxCollider>() != nullptr; },
         {1, 1, 1}},
        {PrimitiveType::Sphere,
         "Sphere",
         [](Entity& e) { return e.GetComponent<SphereCollider>() != nullptr; },
         {1, 1, 1}},
        {PrimitiveType::Cylinder,
         "Cylinder",
         [](Entity& e) { return e.GetComponent<CylinderCollider>() != nullptr; },
         {1, 2, 1}},
        {PrimitiveType::Plane,
         "Plane",
         [](Entity& e) { return e.GetComponent<BoxCollider>() != nullptr; },
         {10, 0, 10}},
        {PrimitiveType::Wedge,
         "Wedge",
         [](Entity& e) { return e.GetComponent<ConvexHullCollider>() != nullptr; },
         {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No name is passed, so the entity is expected to take the name of its type.
        Entity& e = CreatePrimitive(c.type);
        EXPECT_EQ(e.name(), c.name);
        EXPECT_TRUE(c.hasCollider(e));
        auto* r = e.GetComponent<MeshRenderer>();
        // ASSERT rather than EXPECT, because the lines below dereference the pointer.
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->mesh(), nullptr);
        EXPECT_EQ(r->mesh()->name(), c.name);
        EXPECT_EQ(r->sharedMaterial(), nullptr);
        Vec3 size = r->bounds().size();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(size[i], c.size[i], 1e-4f);
        // Removed before the next case, so the primitives do not pile up at the origin.
        Destroy(e);
        app->StepFrame();
    }
}

TEST_F(PhysicsPrimitivesTest, PlaneCollidesAtItsSurface) {
    Entity& plane = CreatePrimitive(PrimitiveType::Plane);
    plane.transform().SetPosition({0.0f, 1.0f, 0.0f});
    auto hit = Physics::Raycast(Vec3(2.0f, 5.0f, 3.0f), -kUp);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
    // The plane reaches 5 units from its centre, so x = 6 misses where x = 2, z = 3 hit.
    EXPECT_FALSE(Physics::Raycast(Vec3(6.0f, 5.0f, 0.0f), -kUp));  // 10 × 10 only

    Entity& ball = CreatePrimitive(PrimitiveType::Sphere);
    ball.transform().SetPosition({0.0f, 3.0f, 0.0f});
    ball.AddComponent<Rigidbody>();
    // 3 s, ample for a fall of 1.5. The ball rests with its centre at 1.5: surface at 1 plus
    // radius 0.5.
    app->RunFrames(150);
    EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.02f);
}

TEST_F(PhysicsPrimitivesTest, NamedAndParentedPrimitive) {
    Entity& parent = app->CreateEntity("Holder");
    Entity& e = CreatePrimitive(PrimitiveType::Cube, "Block", &parent.transform());
    EXPECT_EQ(e.name(), "Block");
    EXPECT_EQ(e.transform().parent(), &parent.transform());
}
