#include "game/editor/cubePos.h"

#include <string>

#include "engine/core/App.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Tags.h"
#include "game/editor/BuildingElements.h"
#include "game/editor/PointerRay.h"
#include "game/editor/UIHandler.h"

namespace game {

namespace {

// The element's height and top as drawn: its mesh's box after its transform (without a mesh,
// a unit box scaled like the element).
float RenderedHeight(const engine::Entity& e) {
    if (auto* r = e.GetComponent<engine::MeshRenderer>()) return r->bounds().size().y;
    return e.transform().localScale().y;
}

float RenderedTop(const engine::Entity& e) {
    if (auto* r = e.GetComponent<engine::MeshRenderer>()) return r->bounds().max().y;
    return e.transform().position().y + 0.5f * e.transform().localScale().y;
}

}  // namespace

void cubePos::OnFirstFrame() {
    pointer_ = &PointerRay::Of(engine::app());
    const std::string name = std::to_string(engine::Random::Range(1, 4));
    if (auto* renderer = GetComponent<engine::MeshRenderer>())
        renderer->SetMaterial(engine::app().resources().Load<engine::Material>(name));
}

void cubePos::OnFrame() {
    if (!pointer_) return;
    const PointerRay::Cast& cast = pointer_->ThisFrame();
    if (!cast.hasCamera) return;
    ray = cast.ray;
    hit = cast.hit;
    engine::Entity& self = entity();
    if (!hit || !self.CompareTag(tags::kNotPlaced) || UIHandler::buildFinished) return;
    engine::Collider* collider = hit->collider.get();
    if (!collider) return;
    engine::Entity& struck = collider->entity();
    const bool onCell = struck.name() == BuildingElements::CELL_NAME;
    const bool onPlaced = struck.CompareTag(tags::kPlaced) && &struck != &self;
    if ((!onCell && !onPlaced) || pointer_->OverUi()) return;
    engine::Transform& t = self.transform();
    const engine::Vec3 at = struck.transform().position();
    if (onCell) {
        t.SetPosition({at.x, at.y + 0.5f * t.localScale().y, at.z});
    } else {
        // Stands on the struck element's drawn top, whatever the two shapes are.
        t.SetPosition({at.x, RenderedTop(struck) + 0.5f * RenderedHeight(self), at.z});
    }
}

}  // namespace game
