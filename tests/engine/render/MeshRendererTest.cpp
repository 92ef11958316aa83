/*
 * Checks which material a renderer hands out and the world box it reports. Reading material()
 * gives a renderer its own copy on the first read and keeps it, while sharedMaterial() returns
 * whatever is set at the time without copying, so the order of reads matters in these tests. The
 * bounds are compared with boxes worked out by hand for moved, turned, scaled and parented cubes.
 */
#include "RenderTest.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"

using namespace engine;

class RenderMeshRendererTest : public RenderTest {
protected:
    MeshRenderer& Renderer(const char* name = "Block") {
        return app->CreateEntity(name).AddComponent<MeshRenderer>(
            PrimitiveMesh(PrimitiveType::Cube));
    }
};

TEST_F(RenderMeshRendererTest, ReadingTheMaterialGivesTheRendererItsOwnNamedCopy) {
    auto shared = std::make_shared<Material>("2", Color(1, 0, 0, 1));
    MeshRenderer& a = Renderer("A");
    MeshRenderer& b = Renderer("B");
    a.SetMaterial(shared);
    b.SetMaterial(shared);

    std::shared_ptr<Material> own = a.material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "2 (Instance)");
    EXPECT_EQ(own->color, Color(1, 0, 0, 1));
    EXPECT_EQ(a.material(), own);  // read again: the same copy, not a copy of the copy
    EXPECT_EQ(a.material()->name(), "2 (Instance)");
    // The first read replaced the shared material in this renderer, so sharedMaterial() now gives
    // the copy too.
    EXPECT_EQ(a.sharedMaterial(), own);

    own->color = Color(0, 1, 0, 1);  // touches neither the resource nor the other renderer
    EXPECT_EQ(shared->color, Color(1, 0, 0, 1));
    EXPECT_EQ(shared->name(), "2");
    // This must come before b.material() is read, as that read would swap the shared material for
    // b's own copy.
    EXPECT_EQ(b.sharedMaterial(), shared);
    EXPECT_EQ(b.material()->name(), "2 (Instance)");
    EXPECT_NE(b.material(), own);

    // Setting the copy it already owns must not lead to a second copy, which would be named "2
    // (Instance) (Instance)".
    a.SetMaterial(a.material());  // handed back: still its own
    EXPECT_EQ(a.material()->name(), "2 (Instance)");
    auto other = std::make_shared<Material>("selected");
    a.SetMaterial(other);  // a new material: a new copy on the next read
    EXPECT_EQ(a.material()->name(), "selected (Instance)");
    EXPECT_EQ(other->name(), "selected");
}

TEST_F(RenderMeshRendererTest, NoMaterialReadsAsNone) {
    MeshRenderer& r = Renderer();
    EXPECT_EQ(r.material(), nullptr);
    EXPECT_EQ(r.sharedMaterial(), nullptr);
}

TEST_F(RenderMeshRendererTest, CloneMakesItsOwnCopyOnRead) {
    MeshRenderer& r = Renderer();
    r.SetMaterial(std::make_shared<Material>("1"));
    // Read before cloning, so the original already owns a copy. The clone must not take that copy
    // for its own, or a colour change on one would show on the other.
    auto original = r.material();
    Entity& clone = app->Instantiate(r.entity());
    auto* cr = clone.GetComponent<MeshRenderer>();
    ASSERT_NE(cr, nullptr);
    EXPECT_EQ(cr->mesh(), r.mesh());
    auto copy = cr->material();
    EXPECT_NE(copy, original);
    original->color = Color(0.5f);
    EXPECT_NE(copy->color, Color(0.5f));
}

TEST_F(RenderMeshRendererTest, BoundsAreTheWorldBoxAroundTheMesh) {
    struct Case {
        const char* what;
        Vec3 position, euler, scale;
        Vec3 center, size;
    };
    // A unit cube turned 45 degrees about y shows its square's diagonal along x and z, the square
    // root of 1 + 1. In the last case the scale applies before the turn, so the side of length 2
    // along x ends up along y, giving (1, 2, 1).
    const float d = std::sqrt(2.0f);
    const Case cases[] = {
        {"unit", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
        {"moved and scaled", {1, 2, -3}, {0, 0, 0}, {2, 0.5f, 3}, {1, 2, -3}, {2, 0.5f, 3}},
        {"turned 45 about y", {0, 1, 0}, {0, 45, 0}, {1, 1, 1}, {0, 1, 0}, {d, 1, d}},
        {"turned and stretched", {0, 0, 0}, {0, 0, 90}, {2, 1, 1}, {0, 0, 0}, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshRenderer& r = Renderer(c.what);
        r.transform().SetPosition(c.position);
        r.transform().SetEulerAngles(c.euler);
        r.transform().SetLocalScale(c.scale);
        Bounds b = r.bounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.center[i], c.center[i], 1e-4f);
            EXPECT_NEAR(b.size()[i], c.size[i], 1e-4f);
        }
    }
    // A child follows its parent; a renderer without a mesh is a point at its position.
    MeshRenderer& parent = Renderer("Parent");
    parent.transform().SetLocalScale({2, 2, 2});
    MeshRenderer& child = Renderer("Child");
    // With false the child keeps its local values instead of its world pose. Under a parent scaled
    // by 2, local x = 1 then lands at world x = 2, and the unit cube becomes 2 wide.
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition({1, 0, 0});
    EXPECT_NEAR(child.bounds().center.x, 2.0f, 1e-5f);
    EXPECT_NEAR(child.bounds().size().y, 2.0f, 1e-5f);
    child.SetMesh(nullptr);
    EXPECT_EQ(child.bounds().size(), Vec3(0.0f));
    EXPECT_NEAR(child.bounds().center.x, 2.0f, 1e-5f);
}
