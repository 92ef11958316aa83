#pragma once
#include <memory>
#include <unordered_map>

#include "app/window/Gl.h"
#include "engine/render/Mesh.h"

namespace game::window {

// Vertex arrays for meshes, uploaded on first use. Each mesh's array also carries the per-
// instance attributes (model matrix at locations 3-6, colour at 7), read from the instance
// buffer at an offset that the renderer points before each draw.
class MeshCache {
public:
    struct Gpu {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
    };
    static constexpr GLuint kModelLocation = 3;
    static constexpr GLuint kColorLocation = 7;
    static constexpr GLsizei kInstanceStride = sizeof(float) * 20;

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    const Gpu& Get(const std::shared_ptr<const engine::Mesh>& mesh);
    // Points the instance attributes of the bound array at `offset` bytes into `buffer`.
    static void PointInstances(GLuint buffer, size_t offset);

private:
    struct Entry {
        std::weak_ptr<const engine::Mesh> mesh;
        Gpu gpu;
    };
    static void Release(Gpu& g);
    std::unordered_map<const engine::Mesh*, Entry> entries_;
};

}  // namespace game::window
