/*
 * Builds ready-made shapes: CreatePrimitive makes the entity and leaves the rest to
 * AddPrimitiveComponents, which gives any entity the drawn mesh and a collider to match.
 */
#include "engine/physics/Primitives.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

Entity& CreatePrimitive(PrimitiveType type, std::string name, Transform* parent) {
    Entity& e =
        App::Current().CreateEntity(name.empty() ? PrimitiveName(type) : std::move(name), parent);
    AddPrimitiveComponents(e, type);
    return e;
}

void AddPrimitiveComponents(Entity& e, PrimitiveType type) {
    std::shared_ptr<const Mesh> mesh = PrimitiveMesh(type);
    e.AddComponent<MeshRenderer>(mesh);
    // There is no default case, so a shape added to the enum without a case here would be drawn
    // but get no collider.
    switch (type) {
        case PrimitiveType::Cube:
            e.AddComponent<BoxCollider>();
            break;
        case PrimitiveType::Sphere:
            e.AddComponent<SphereCollider>();
            break;
        case PrimitiveType::Cylinder:
            e.AddComponent<CylinderCollider>();
            break;
        case PrimitiveType::Plane: {
            // A flat box would have no inside; a thin slab under the surface keeps its top at 0.
            auto& box = e.AddComponent<BoxCollider>(Vec3(10.0f, 0.1f, 10.0f));
            // With a thickness of 0.1, a centre at -0.05 makes the slab span -0.1 to 0 in y.
            box.SetCenter(Vec3(0.0f, -0.05f, 0.0f));
            break;
        }
        case PrimitiveType::Wedge:
            // The hull takes its points from the mesh that is drawn, so the two agree.
            e.AddComponent<ConvexHullCollider>(*mesh);
            break;
    }
}

}  // namespace engine
