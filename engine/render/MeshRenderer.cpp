/*
 * Tracks whether a renderer's material is shared or its own copy, and places the mesh's box in the
 * world.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Entity.h"

namespace engine {

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (m == material_) return;  // handing back its own instance keeps it this renderer's
    // A newly assigned material counts as shared, so the next material() call copies it again.
    ownsMaterial_ = false;
    material_ = std::move(m);
}

std::shared_ptr<Material> MeshRenderer::material() {
    // Once the flag is set, later reads return the same instance and changes to it last.
    if (material_ && !ownsMaterial_) {
        auto instance = std::make_shared<Material>(*material_);
        instance->SetName(material_->name() + " (Instance)");
        material_ = std::move(instance);
        ownsMaterial_ = true;
    }
    return material_;
}

Bounds MeshRenderer::bounds() const {
    if (!mesh_) return {transform().position(), Vec3(0.0f)};
    return mesh_->bounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
