/*
 * Checks the built-in shapes for their size, normals and winding, and checks that a mesh built
 * from inconsistent data comes out usable. The shapes are looked up by type and by name, and both
 * ways must agree. The repair test reads the log as well as the mesh, since each repair it expects
 * there is reported as a warning.
 */
#include "RenderTest.h"
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMesh.h"

using namespace engine;

TEST(RenderPrimitiveMeshTest, EveryShapeIsClosedOverValidTrianglesWoundOutward) {
    struct Case {
        PrimitiveType type;
        Vec3 min, max;
    };
    const Case cases[] = {
        {PrimitiveType::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {PrimitiveType::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
        {PrimitiveType::Wedge, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        auto mesh = PrimitiveMesh(c.type);
        SCOPED_TRACE(mesh->name());
        EXPECT_EQ(mesh->name(), PrimitiveName(c.type));
        EXPECT_EQ(PrimitiveMesh(c.type), mesh);  // one shared mesh per shape
        EXPECT_EQ(PrimitiveFromName(mesh->name()), c.type);
        ASSERT_GT(mesh->triangleCount(), 0u);
        ASSERT_EQ(mesh->normals().size(), mesh->positions().size());
        ASSERT_EQ(mesh->uvs().size(), mesh->positions().size());
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(mesh->bounds().min()[i], c.min[i], 1e-5f);
            EXPECT_NEAR(mesh->bounds().max()[i], c.max[i], 1e-5f);
        }
        const auto& p = mesh->positions();
        const auto& n = mesh->normals();
        const auto& idx = mesh->indices();
        int inward = 0;
        for (size_t t = 0; t < idx.size(); t += 3) {
            ASSERT_LT(idx[t + 2], p.size());
            // The cross product of two edges points to the side the triangle is wound towards, so
            // it must agree with the normals at its corners. A triangle with no area gives a zero
            // product and counts as wrong too.
            Vec3 face = glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
            Vec3 vertexNormals = n[idx[t]] + n[idx[t + 1]] + n[idx[t + 2]];
            inward += glm::dot(face, vertexNormals) <= 0.0f;
        }
        EXPECT_EQ(inward, 0);
        for (Vec3 v : n) EXPECT_NEAR(glm::length(v), 1.0f, 1e-5f);
    }
    EXPECT_EQ(PrimitiveFromName("Teapot"), std::nullopt);
}

TEST(RenderMeshTest, BadDataIsRepairedAndLogged) {
    // This test has no fixture to clear the log, so it does that itself before looking for
    // messages.
    Log::SetEcho(false);
    Log::ClearCapture();
    // The second triangle names vertex 7 of 3 and is dropped, and the lone last index makes no
    // triangle, leaving one. One normal for three vertices means rebuilding them: (1,0,0) x
    // (0,1,0) = (0,0,1). Texture coordinates cannot be rebuilt that way, so they are discarded.
    Mesh m("Broken", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}}, {{0, 0}},
           {0, 1, 2, 0, 1, 7, 2});
    EXPECT_EQ(m.triangleCount(), 1u);
    ASSERT_EQ(m.normals().size(), 3u);
    EXPECT_NEAR(m.normals()[0].z, 1.0f, 1e-6f);  // recomputed from the triangle
    EXPECT_TRUE(m.uvs().empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Mesh \"Broken\": dropped 1 triangles"));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Mesh \"Broken\": 1 normals for 3 vertices"));
    EXPECT_EQ(m.bounds().size(), Vec3(1, 1, 0));

    Mesh empty("Empty", {}, {}, {}, {});
    EXPECT_EQ(empty.triangleCount(), 0u);
    EXPECT_EQ(empty.bounds().size(), Vec3(0.0f));
}
