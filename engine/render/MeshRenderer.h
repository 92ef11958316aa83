#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"

namespace engine {

// Draws a mesh with a material at its entity's transform. A renderer without a material is
// drawn plain white; one without a mesh draws nothing.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<const Mesh> mesh,
                          std::shared_ptr<Material> material = nullptr)
        : mesh_(std::move(mesh)), material_(std::move(material)) {}
    // A copy shares the mesh and the material; an instance made by the original stays the
    // original's, so reading material() on the copy makes the copy's own.
    MeshRenderer(const MeshRenderer& other)
        : Component(other),
          mesh_(other.mesh_),
          material_(other.material_),
          castsShadows_(other.castsShadows_) {}

    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

    // The material as assigned, possibly shared with other renderers.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own material: the first read replaces a shared material by a copy named
    // "<name> (Instance)", so that changing it touches no other renderer. Null when none is set.
    std::shared_ptr<Material> material();
    // Assigns a material (a later read of material() makes this renderer's own copy of it).
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }

    // Whether the mesh darkens what lies beyond it from the light (true unless set otherwise).
    bool castsShadows() const { return castsShadows_; }
    void SetCastsShadows(bool casts) { castsShadows_ = casts; }

    // The world-space axis-aligned box around the mesh; a point box at the entity's position
    // when there is no mesh.
    Bounds bounds() const;

private:
    std::shared_ptr<const Mesh> mesh_;
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;  // material_ is this renderer's own instance
    bool castsShadows_ = true;
};

}  // namespace engine
