#pragma once
#include <string>

#include "engine/core/App.h"
#include "engine/render/PrimitiveMesh.h"

namespace engine {

// A built-in shape as an entity: its mesh in a MeshRenderer (no material: drawn white) and the
// matching collider. Cube: BoxCollider; Sphere: SphereCollider; Cylinder: CylinderCollider;
// Plane: a BoxCollider 0.1 thick just under its surface; Wedge: ConvexHullCollider.
// Made in the active scene, named after the shape unless a name is given.
Entity& CreatePrimitive(PrimitiveType type, std::string name = {}, Transform* parent = nullptr);
// The same components added to an existing entity (a template, say).
void AddPrimitiveComponents(Entity& e, PrimitiveType type);

}  // namespace engine
