/*
 * Builds primitive shapes as scene entities. Both functions create the entity under the optional
 * parent and place it through one shared helper; they differ in how the components get there, one
 * adding a bare renderer and the other the engine's full primitive set.
 */
#include "game/world/Shapes.h"

#include "engine/core/Scene.h"
#include "engine/physics/Primitives.h"
#include "engine/render/MeshRenderer.h"

namespace game::world {

namespace {

void Place(engine::Transform& t, const Placement& p) {
    t.SetLocalPosition(p.at);
    t.SetLocalEulerAngles(p.euler);
    t.SetLocalScale(p.size);
}

}  // namespace

engine::Entity& CreateShape(engine::Scene& scene, std::string name, engine::PrimitiveType type,
                            std::shared_ptr<engine::Material> material, Placement placement,
                            engine::Transform* parent) {
    engine::Entity& e = scene.CreateEntity(std::move(name), parent);
    Place(e.transform(), placement);
    e.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh(type), std::move(material));
    return e;
}

engine::Entity& CreateSolidShape(engine::Scene& scene, std::string name, engine::PrimitiveType type,
                                 std::shared_ptr<engine::Material> material, Placement placement,
                                 engine::Transform* parent) {
    engine::Entity& e = scene.CreateEntity(std::move(name), parent);
    engine::AddPrimitiveComponents(e, type);
    Place(e.transform(), placement);
    // The renderer must already be there from AddPrimitiveComponents, since the pointer is used
    // unchecked; setting the material replaces whatever that call gave it.
    e.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return e;
}

}  // namespace game::world
