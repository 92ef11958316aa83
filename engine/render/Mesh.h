#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/render/Bounds.h"

namespace engine {

// Triangle geometry in the mesh's own space. Triangles wind so that cross(b - a, c - a) points
// out of the surface; seen through a Camera (whose space looks down +z) that is clockwise on
// screen, so the GL renderer culls with clockwise front faces.
class Mesh : public Resource {
public:
    explicit Mesh(std::string name) : Resource(std::move(name)) {}
    // Bad data is logged and repaired: triangles with an index out of range are dropped,
    // normals of the wrong count are recomputed, uvs of the wrong count are dropped.
    Mesh(std::string name, std::vector<Vec3> positions, std::vector<Vec3> normals,
         std::vector<Vec2> uvs, std::vector<uint32_t> indices);

    void SetData(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec2> uvs,
                 std::vector<uint32_t> indices);
    // Area-weighted vertex normals from the triangles.
    void RecalculateNormals();

    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    size_t triangleCount() const { return indices_.size() / 3; }
    // The box around every vertex, in the mesh's space.
    const Bounds& bounds() const { return bounds_; }

private:
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<uint32_t> indices_;
    Bounds bounds_;
};

}  // namespace engine
