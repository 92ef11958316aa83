/*
 * Uploads each mesh once as interleaved vertices plus an index buffer and hands back the same GL
 * objects while that mesh lives. Get builds the vertex array with its instance attributes enabled
 * but without a source; PointInstances supplies that source, so it must run with the array bound
 * before a draw. All of it, the destructor included, needs the GL context to be current.
 */
#include "app/window/MeshCache.h"

#include <vector>

namespace game::window {

MeshCache::~MeshCache() {
    for (auto& [m, e] : entries_) Release(e.gpu);
}

void MeshCache::Release(Gpu& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ebo) glDeleteBuffers(1, &g.ebo);
    // Zeroed names mark the entry as empty, so a second Release deletes nothing.
    g = {};
}

const MeshCache::Gpu& MeshCache::Get(const std::shared_ptr<const engine::Mesh>& mesh) {
    Entry& e = entries_[mesh.get()];
    // The key is a bare address, which a new mesh can reuse after the old one is freed. The weak
    // pointer tells them apart without keeping the mesh alive. Only identity is compared, so
    // changed contents of the same mesh are not uploaded again.
    if (e.gpu.vao && e.mesh.lock() == mesh) return e.gpu;
    // A mesh at a reused address, or a first use.
    Release(e.gpu);
    e.mesh = mesh;
    const auto& p = mesh->positions();
    const auto& n = mesh->normals();
    const auto& uv = mesh->uvs();
    std::vector<float> vertices;
    vertices.reserve(p.size() * 8);
    for (size_t i = 0; i < p.size(); ++i) {
        // Missing normals point up and missing texture coordinates are zero, so every vertex fills
        // its eight floats.
        engine::Vec3 normal = i < n.size() ? n[i] : engine::Vec3(0.0f, 1.0f, 0.0f);
        engine::Vec2 t = i < uv.size() ? uv[i] : engine::Vec2(0.0f);
        vertices.insert(vertices.end(),
                        {p[i].x, p[i].y, p[i].z, normal.x, normal.y, normal.z, t.x, t.y});
    }
    Gpu& g = e.gpu;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // A vertex takes 32 bytes: position at 0, normal at 12, texture coordinates at 24.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(6 * sizeof(float)));
    glGenBuffers(1, &g.ebo);
    // The vertex array records this binding, so it must happen while the array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices().size() * sizeof(uint32_t)),
                 mesh->indices().data(), GL_STATIC_DRAW);
    g.indexCount = GLsizei(mesh->indices().size());
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(kModelLocation + i);
        // A divisor of 1 advances these attributes once per instance instead of once per vertex.
        glVertexAttribDivisor(kModelLocation + i, 1);
    }
    glBindVertexArray(0);
    return g;
}

void MeshCache::PointInstances(GLuint buffer, size_t offset) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // A matrix takes four locations, one vec4 of 16 bytes each, with the colour after them at byte
    // 64. With the 80-byte stride and offset 0, instance 2 has its matrix at 160 and its colour at
    // 224.
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kModelLocation + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              reinterpret_cast<void*>(offset + i * 4 * sizeof(float)));
    glVertexAttribPointer(kColorLocation, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<void*>(offset + 16 * sizeof(float)));
}

}  // namespace game::window
