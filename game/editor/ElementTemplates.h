#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/PrimitiveMesh.h"

namespace game {

// The grid editor's templates, described in content/editor/elements.json:
//   {"cell": {"size": [0.94, 0.04, 1.09]},
//    "elements": [{"template": "Triangle", "shape": "Wedge", "size": [0.714, 1.4375, 0.833],
//                  "scale": [0.714, 1.4375, 0.833], "euler": [270, 0, 0]}, ...]}
// `size` is the box the element fills as it stands on a cell (x, height, z); `scale` and `euler`
// are the local scale and rotation the creating button gives the clone (default: size, none).
// The template's mesh is the shape fitted to its unit box and seen through the inverse of that
// scale and rotation, so that the clone stands upright in its size and its local scale y is its
// height, which is what placing it on a cell counts on.
struct ElementTemplate {
    std::string name;
    engine::PrimitiveType shape = engine::PrimitiveType::Cube;
    engine::Vec3 size{1.0f};
    engine::Vec3 scale{1.0f};
    engine::Vec3 euler{0.0f};
};

struct ElementCatalog {
    engine::Vec3 cellSize{0.94f, 0.04f, 1.09f};
    std::vector<ElementTemplate> elements;
};

class ElementTemplates {
public:
    // A missing or damaged file is logged and gives an empty catalog; a bad element is logged
    // and left out.
    static ElementCatalog Read(const std::filesystem::path& file);
    static ElementCatalog Parse(std::string_view text, const std::string& file);
    static std::filesystem::path DefaultPath();

    // Makes the templates "cell" and one per element (collider, mesh renderer, cubePos and the
    // tag "notPlaced"), replacing any left by an earlier visit.
    static void Create(const ElementCatalog& catalog);
};

}  // namespace game
