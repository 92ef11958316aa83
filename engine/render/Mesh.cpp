/*
 * Takes raw vertex and index arrays into a mesh and repairs them, so that the stored indices point
 * only at existing vertices and there is one normal per position. Construction and later
 * replacement both run through SetData, which filters triangles first, then checks uvs and
 * normals, and rebuilds the box last. RecalculateNormals reads the stored positions and indices,
 * so both must be in place before it runs.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

namespace engine {

Mesh::Mesh(std::string name, std::vector<Vec3> positions, std::vector<Vec3> normals,
           std::vector<Vec2> uvs, std::vector<uint32_t> indices)
    : Resource(std::move(name)) {
    SetData(std::move(positions), std::move(normals), std::move(uvs), std::move(indices));
}

void Mesh::SetData(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec2> uvs,
                   std::vector<uint32_t> indices) {
    positions_ = std::move(positions);
    normals_ = std::move(normals);
    uvs_ = std::move(uvs);
    indices_.clear();

    const size_t n = positions_.size();
    size_t dropped = 0;
    // Testing i + 2 leaves a partial triangle at the end unread: of 7 indices the loop takes two
    // triangles and skips the last index, which the warning counts as 7 % 3 = 1.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] < n && indices[i + 1] < n && indices[i + 2] < n)
            indices_.insert(indices_.end(), {indices[i], indices[i + 1], indices[i + 2]});
        else
            ++dropped;
    }
    if (dropped > 0 || indices.size() % 3 != 0)
        Log::Warning("Mesh \"" + name() + "\": dropped " + std::to_string(dropped) +
                     " triangles with indices out of range and " +
                     std::to_string(indices.size() % 3) + " trailing indices");
    if (!uvs_.empty() && uvs_.size() != n) {
        Log::Warning("Mesh \"" + name() + "\": " + std::to_string(uvs_.size()) + " uvs for " +
                     std::to_string(n) + " vertices; uvs dropped");
        uvs_.clear();
    }
    if (normals_.size() != n) {
        // Passing no normals at all is an ordinary request to have them computed, so it is not
        // logged.
        if (!normals_.empty())
            Log::Warning("Mesh \"" + name() + "\": " + std::to_string(normals_.size()) +
                         " normals for " + std::to_string(n) + " vertices; normals recomputed");
        RecalculateNormals();
    }

    bounds_ = {};
    for (size_t i = 0; i < n; ++i) {
        // Starting from the first vertex keeps the origin out of the box of a mesh that lies away
        // from it.
        if (i == 0)
            bounds_ = {positions_[0], Vec3(0.0f)};
        else
            bounds_.Encapsulate(positions_[i]);
    }
}

void Mesh::RecalculateNormals() {
    normals_.assign(positions_.size(), Vec3(0.0f));
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const Vec3 &a = positions_[indices_[i]], &b = positions_[indices_[i + 1]],
                   &c = positions_[indices_[i + 2]];
        // Left unnormalised on purpose, so that a large triangle pulls its corners' normals harder
        // than a small one.
        Vec3 weighted = glm::cross(b - a, c - a);  // length is twice the area
        for (int k = 0; k < 3; ++k) normals_[indices_[i + k]] += weighted;
    }
    for (Vec3& v : normals_) {
        float len = glm::length(v);
        // A vertex in no triangle, or whose triangles cancel out, has a zero sum; it gets kUp
        // instead of a division by zero.
        v = len > 0.0f ? v / len : kUp;
    }
}

}  // namespace engine
