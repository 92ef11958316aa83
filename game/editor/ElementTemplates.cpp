/*
 * Turns a JSON description of the building elements into the templates the editor clones. Read
 * loads the text and passes it to Parse, which checks each entry through ReadElement and Triple
 * and collects the good ones in a catalog. Create then makes the cell and the elements from that
 * catalog, with FittedMesh supplying each element's mesh. Reading and parsing change no templates,
 * so a catalog can be examined before Create is called.
 */
#include "game/editor/ElementTemplates.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/platform/ContentFolder.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/AppName.h"
#include "game/core/Tags.h"
#include "game/editor/BuildingElements.h"
#include "game/editor/cubePos.h"

namespace game {

namespace {

using nlohmann::json;

// Three finite numbers, each above zero when `positive`; else nullopt (logged).
std::optional<engine::Vec3> Triple(const json& v, const std::string& where, bool positive) {
    // A missing key reaches this as a null value, which is not an array, so it fails with the same
    // warning as a malformed one. The loop stops at the first bad number.
    bool ok = v.is_array() && v.size() == 3;
    engine::Vec3 out(0.0f);
    for (size_t i = 0; ok && i < 3; ++i) {
        ok = v[i].is_number() && std::isfinite(v[i].get<double>()) &&
             (!positive || v[i].get<double>() > 0.0);
        if (ok) out[int(i)] = v[i].get<float>();
    }
    if (!ok)
        engine::Log::Warning(where + " is not a list of three " +
                             (positive ? "numbers above zero" : "numbers"));
    if (!ok) return std::nullopt;
    return out;
}

std::optional<ElementTemplate> ReadElement(const json& j, const std::string& where) {
    // The null default makes a missing key fail the string test instead of throwing. The plain
    // lookups below rely on it, since operator[] on a const object needs the key to be there.
    if (!j.is_object() || !j.value("template", json()).is_string() ||
        !j.value("shape", json()).is_string()) {
        engine::Log::Warning(where + " needs a \"template\" and a \"shape\"; it is left out");
        return std::nullopt;
    }
    ElementTemplate e;
    e.name = j["template"].get<std::string>();
    auto shape = engine::PrimitiveFromName(j["shape"].get<std::string>());
    if (!shape || *shape == engine::PrimitiveType::Plane ||
        *shape == engine::PrimitiveType::Sphere) {
        engine::Log::Warning(where + ": the shape must be Cube, Wedge or Cylinder; it is left out");
        return std::nullopt;
    }
    e.shape = *shape;
    auto size = Triple(j.value("size", json()), where + ".size", true);
    if (!size) return std::nullopt;
    // Without a "scale" the two stay equal, which is half of what Create asks of an upright
    // element.
    e.size = e.scale = *size;
    // A scale or rotation that is given but malformed drops the whole element; the defaults serve
    // only when the key is absent.
    if (j.contains("scale")) {
        auto scale = Triple(j["scale"], where + ".scale", true);
        if (!scale) return std::nullopt;
        e.scale = *scale;
    }
    if (j.contains("euler")) {
        auto euler = Triple(j["euler"], where + ".euler", false);
        if (!euler) return std::nullopt;
        e.euler = *euler;
    }
    return e;
}

// The shape's mesh fitted to a unit box about the origin, then through `m`.
std::shared_ptr<engine::Mesh> FittedMesh(const ElementTemplate& e, const engine::Mat4& m) {
    const engine::Mesh& shape = *engine::PrimitiveMesh(e.shape);
    // The lower limit avoids a division by zero for a shape that is flat along an axis.
    const engine::Vec3 unit = 1.0f / glm::max(shape.bounds().size(), engine::Vec3(1e-6f));
    // Applied from right to left: centre, shrink to the unit box, then `m`. A shape reaching from
    // 0 to 2 in height is moved to -1..1 and halved to -0.5..0.5 before `m` sees it.
    const engine::Mat4 full = m * glm::scale(engine::Mat4(1.0f), unit) *
                              glm::translate(engine::Mat4(1.0f), -shape.bounds().center);
    // Normals need the inverse transpose, because a scale that differs between axes would
    // otherwise tilt them off the surface. It also changes their length, so they are normalized
    // again below.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(full)));
    std::vector<engine::Vec3> positions, normals;
    for (const engine::Vec3& p : shape.positions())
        positions.push_back(engine::Vec3(full * engine::Vec4(p, 1.0f)));
    for (const engine::Vec3& n : shape.normals())
        normals.push_back(glm::normalize(normalMatrix * n));
    return std::make_shared<engine::Mesh>(e.name, std::move(positions), std::move(normals),
                                          shape.uvs(), shape.indices());
}

void Replace(const std::string& name) {
    engine::App& app = engine::app();
    if (engine::Entity* old = app.resources().LoadTemplate(name)) app.Destroy(*old);
}

}  // namespace

std::filesystem::path ElementTemplates::DefaultPath() {
    return engine::ContentFolder::Path(kAppName) / "editor" / "elements.json";
}

ElementCatalog ElementTemplates::Parse(std::string_view text, const std::string& file) {
    ElementCatalog catalog;
    // With exceptions off, a syntax error gives a discarded value, which is not an object either,
    // so both failures end in the check below.
    json j = json::parse(text, nullptr, false);
    if (!j.is_object()) {
        engine::Log::Error("Element file " + file +
                           " is not a JSON object; the editor has no elements");
        return catalog;
    }
    // The catalog keeps its default cell size when the cell is missing or its size is bad.
    if (j.contains("cell") && j["cell"].is_object())
        if (auto size = Triple(j["cell"].value("size", json()), file + ": cell.size", true))
            catalog.cellSize = *size;
    // value() returns a copy, and binding it to a const reference keeps that copy alive to the end
    // of the function. An "elements" that is not an array gives no rounds of the loop.
    const json& list = j.value("elements", json::array());
    for (size_t i = 0; list.is_array() && i < list.size(); ++i)
        if (auto e = ReadElement(list[i], file + ": elements[" + std::to_string(i) + "]"))
            catalog.elements.push_back(std::move(*e));
    return catalog;
}

ElementCatalog ElementTemplates::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error("Element file " + file.string() +
                           " cannot be opened; the editor has no elements");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

void ElementTemplates::Create(const ElementCatalog& catalog) {
    engine::App& app = engine::app();
    Replace("cell");
    engine::Entity& cell = app.CreateTemplate("cell");
    cell.SetTag(tags::kFundamental);
    cell.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh(engine::PrimitiveType::Cube),
                                            app.resources().Load<engine::Material>("cell"));
    cell.transform().SetLocalScale(catalog.cellSize);
    cell.AddComponent<engine::BoxCollider>();

    for (const ElementTemplate& e : catalog.elements) {
        Replace(e.name);
        engine::Entity& t = app.CreateTemplate(e.name);
        t.SetTag(tags::kNotPlaced);
        // Only the scale is kept on the template. The rotation comes from the caller of
        // FixAndCreate and has to match `euler`, for which the mesh below is shaped.
        t.transform().SetLocalScale(e.scale);
        const engine::Mat4 clone =
            glm::mat4_cast(engine::Euler(e.euler)) * glm::scale(engine::Mat4(1.0f), e.scale);
        // Chosen so that `clone` times `fit` is a plain scaling by `size`: the clone's own
        // rotation and scale cancel out. With size (1, 2, 1), scale (1, 1, 1) and no rotation, the
        // fit doubles the mesh's height and the clone leaves it at 2. The inverse exists because
        // Triple admits only scales above zero.
        const engine::Mat4 fit = glm::inverse(clone) * glm::scale(engine::Mat4(1.0f), e.size);
        // Here the fit changes nothing and the mesh is the bare shape in its unit box, which the
        // box and cylinder colliders match. A turned or differently scaled element, and each
        // wedge, takes a hull of its real mesh instead.
        const bool upright = e.euler == engine::Vec3(0.0f) && e.scale == e.size;
        std::shared_ptr<engine::Mesh> mesh = FittedMesh(e, fit);
        t.AddComponent<engine::MeshRenderer>(mesh);
        if (upright && e.shape == engine::PrimitiveType::Cube)
            t.AddComponent<engine::BoxCollider>();
        else if (upright && e.shape == engine::PrimitiveType::Cylinder)
            t.AddComponent<engine::CylinderCollider>(0.5f, 1.0f);
        else
            t.AddComponent<engine::ConvexHullCollider>(*mesh);
        t.AddComponent<cubePos>();
    }
}

}  // namespace game
