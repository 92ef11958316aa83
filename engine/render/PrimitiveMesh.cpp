/*
 * Generates the built-in shapes as vertex and index arrays and hands out one shared mesh for each.
 * Each Make function fills a MeshBuilder, which fixes the winding of its triangles from an outward
 * direction, so the shape code may list corners either way round. PrimitiveMesh builds all the
 * shapes together on its first call and then picks by enum value. The order of the enum, the mesh
 * array and the names must therefore stay in step.
 */
#include "engine/render/PrimitiveMesh.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Collects vertices and triangles; every triangle is wound to face `outward`.
struct MeshBuilder {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;

    // Returns the new vertex's index for use in Triangle. The three arrays grow together, so one
    // index serves them all.
    uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<uint32_t>(positions.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product's length is twice the area, so this drops slivers whose direction
        // could not be trusted for the winding test below.
        if (glm::length(n) < 1e-9f) return;  // collapsed at a pole
        // Swapping two corners reverses the cross product, which turns a triangle that faces
        // inwards around without moving it.
        if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // A flat quad, corners in order around its edge.
    void Quad(std::array<Vec3, 4> p, Vec3 n) {
        static constexpr Vec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        uint32_t i[4];
        for (int k = 0; k < 4; ++k) i[k] = Vertex(p[k], n, kUv[k]);
        // Splits the quad along the diagonal from corner 0 to corner 2. Both halves share the
        // normal, so they end up facing the same way.
        Triangle(i[0], i[1], i[2], n);
        Triangle(i[0], i[2], i[3], n);
    }
    std::shared_ptr<const Mesh> Build(const char* name) {
        // Moves the arrays out, so a builder makes one mesh and is then spent.
        return std::make_shared<const Mesh>(name, std::move(positions), std::move(normals),
                                            std::move(uvs), std::move(indices));
    }
};

std::shared_ptr<const Mesh> MakeCube() {
    MeshBuilder b;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            // Each face has four vertices of its own, 24 in all, so normals are not shared across
            // edges and the edges stay sharp. For axis 0 and sign 1, n is (1, 0, 0), u is (0, 0.5,
            // 0) and v is (0, 0, 0.5), which puts the corners at x = 0.5 with y and z at ±0.5.
            Vec3 n(0.0f), u(0.0f), v(0.0f);
            n[axis] = sign;
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            Vec3 c = n * 0.5f;
            b.Quad({c - u - v, c + u - v, c + u + v, c - u + v}, n);
        }
    return b.Build("Cube");
}

std::shared_ptr<const Mesh> MakeSphere() {
    constexpr int kRings = 16, kSegments = 32;
    constexpr float kPi = std::numbers::pi_v<float>;
    MeshBuilder b;
    for (int r = 0; r <= kRings; ++r) {
        float polar = kPi * float(r) / kRings;
        // The last column repeats the positions of the first but with u = 1 instead of 0; without
        // it the last strip would run the whole texture backwards. That makes 17 rings of 33
        // vertices.
        for (int s = 0; s <= kSegments; ++s) {
            float azimuth = 2.0f * kPi * float(s) / kSegments;
            Vec3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                   std::sin(polar) * std::sin(azimuth));
            b.Vertex(n * 0.5f, n, {float(s) / kSegments, 1.0f - float(r) / kRings});
        }
    }
    // A ring holds kSegments + 1 vertices, so at(1, 0) is 33, not 32.
    auto at = [](int r, int s) { return static_cast<uint32_t>(r * (kSegments + 1) + s); };
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            // The sphere is centred on the origin, so the sum of two opposite corners of a cell
            // points outwards.
            Vec3 out = b.positions[at(r, s)] + b.positions[at(r + 1, s + 1)];
            b.Triangle(at(r, s), at(r + 1, s), at(r + 1, s + 1), out);
            // In the top ring at(r, s) and at(r, s + 1) are the same point, so Triangle drops this
            // half and only the other one remains.
            b.Triangle(at(r, s), at(r + 1, s + 1), at(r, s + 1), out);
        }
    return b.Build("Sphere");
}

std::shared_ptr<const Mesh> MakeCylinder() {
    constexpr int kSegments = 32;
    constexpr float kPi = std::numbers::pi_v<float>;
    MeshBuilder b;
    for (int s = 0; s <= kSegments; ++s) {
        float a = 2.0f * kPi * float(s) / kSegments;
        Vec3 n(std::cos(a), 0.0f, std::sin(a));
        b.Vertex(n * 0.5f + Vec3(0, -1, 0), n, {float(s) / kSegments, 0.0f});
        b.Vertex(n * 0.5f + Vec3(0, 1, 0), n, {float(s) / kSegments, 1.0f});
    }
    for (uint32_t s = 0; s < kSegments; ++s) {
        // Vertices were added in pairs, the lower one first: segment 0 uses 0 and 1 on one side
        // and 2 and 3 on the other.
        uint32_t lo = 2 * s, hi = lo + 1, lo2 = lo + 2, hi2 = lo + 3;
        Vec3 out = b.normals[lo] + b.normals[lo2];
        b.Triangle(lo, hi, hi2, out);
        b.Triangle(lo, hi2, lo2, out);
    }
    for (float y : {-1.0f, 1.0f}) {
        Vec3 n(0.0f, y, 0.0f);
        // The caps get vertices of their own, because their normals point along y while those of
        // the side point outwards. At y = ±1 the normal is also the cap's centre point.
        uint32_t centre = b.Vertex(n, n, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(b.positions.size());
        for (int s = 0; s <= kSegments; ++s) {
            float a = 2.0f * kPi * float(s) / kSegments;
            Vec2 c(std::cos(a), std::sin(a));
            // Maps the unit circle into the 0..1 square: angle 0 gives c = (1, 0) and the uv (1,
            // 0.5).
            b.Vertex(Vec3(c.x * 0.5f, y, c.y * 0.5f), n, c * 0.5f + 0.5f);
        }
        // The rim also repeats its first point at the end, so first + s + 1 needs no wrapping
        // back.
        for (uint32_t s = 0; s < kSegments; ++s) b.Triangle(centre, first + s, first + s + 1, n);
    }
    return b.Build("Cylinder");
}

std::shared_ptr<const Mesh> MakePlane() {
    constexpr int kCells = 10;
    MeshBuilder b;
    // Ten cells need eleven vertices along each side, 121 in all; x and z run from -5 to 5 in
    // steps of one unit.
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x)
            b.Vertex({float(x) - 5.0f, 0.0f, float(z) - 5.0f}, kUp,
                     {float(x) / kCells, float(z) / kCells});
    auto at = [](int x, int z) { return static_cast<uint32_t>(z * (kCells + 1) + x); };
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            b.Triangle(at(x, z), at(x + 1, z), at(x + 1, z + 1), kUp);
            b.Triangle(at(x, z), at(x + 1, z + 1), at(x, z + 1), kUp);
        }
    return b.Build("Plane");
}

std::shared_ptr<const Mesh> MakeWedge() {
    MeshBuilder b;
    const Vec3 a0(-0.5f, -0.5f, -0.5f), b0(0.5f, -0.5f, -0.5f), c0(-0.5f, 0.5f, -0.5f);
    const Vec3 dz(0.0f, 0.0f, 1.0f);
    b.Quad({a0, b0, b0 + dz, a0 + dz}, {0, -1, 0});                              // bottom
    b.Quad({a0, c0, c0 + dz, a0 + dz}, {-1, 0, 0});                              // back
    // The slope's edge runs from b0 to c0, along (-1, 1, 0), so (1, 1, 0) is at right angles to
    // it.
    b.Quad({b0, c0, c0 + dz, b0 + dz}, glm::normalize(Vec3(1.0f, 1.0f, 0.0f)));  // slope
    for (float side : {0.0f, 1.0f}) {
        // Side 0 closes the end at z = -0.5 and faces -z; side 1 closes the one at z = 0.5 and
        // faces +z.
        Vec3 n(0.0f, 0.0f, side > 0.0f ? 1.0f : -1.0f);
        Vec3 off = dz * side;
        uint32_t i = b.Vertex(a0 + off, n, {0, 0});
        uint32_t j = b.Vertex(b0 + off, n, {1, 0});
        uint32_t k = b.Vertex(c0 + off, n, {0, 1});
        b.Triangle(i, j, k, n);
    }
    return b.Build("Wedge");
}

}  // namespace

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return "Cube";
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Plane:
            return "Plane";
        case PrimitiveType::Wedge:
            return "Wedge";
    }
    // Reached only by a value outside the enum.
    return "Cube";
}

std::optional<PrimitiveType> PrimitiveFromName(std::string_view name) {
    // Matches against PrimitiveName, so the two cannot disagree on spelling. The match is exact:
    // "cube" finds nothing. A new type has to be added to this list too.
    for (PrimitiveType t : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                            PrimitiveType::Plane, PrimitiveType::Wedge})
        if (name == PrimitiveName(t)) return t;
    return std::nullopt;
}

std::shared_ptr<const Mesh> PrimitiveMesh(PrimitiveType type) {
    // Built once, on first use; immutable afterwards, so every app may share them.
    static const std::array<std::shared_ptr<const Mesh>, 5> meshes = {
        MakeCube(), MakeSphere(), MakeCylinder(), MakePlane(), MakeWedge()};
    // The enum value is the index, so the array must list the shapes in the order of
    // PrimitiveType.
    return meshes[static_cast<size_t>(type)];
}

}  // namespace engine
