#pragma once
#include <memory>
#include <optional>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

// The built-in shapes. Sizes: Cube, Wedge 1 × 1 × 1 about the origin; Sphere diameter 1;
// Cylinder diameter 1 and height 2 along y; Plane 10 × 10 in x and z at y = 0, facing +y.
// The Wedge is a prism: its right-angled triangle face lies in x/y (corners (-0.5, -0.5),
// (0.5, -0.5), (-0.5, 0.5)) and it runs along z.
enum class PrimitiveType { Cube, Sphere, Cylinder, Plane, Wedge };

const char* PrimitiveName(PrimitiveType type);
std::optional<PrimitiveType> PrimitiveFromName(std::string_view name);

// One shared, immutable mesh per shape, named after it ("Cube", "Sphere", ...).
std::shared_ptr<const Mesh> PrimitiveMesh(PrimitiveType type);

}  // namespace engine
