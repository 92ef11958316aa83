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

void cubePos::OnFirstFrame() {
    pointer_ = &PointerRay::Of(engine::app());
    const std::string name = std::to_string(engine::Random::Range(1, 4));
    if (auto* renderer = GetComponent<engine::MeshRenderer>())
        renderer->SetMaterial(engine::app().resources().Load<engine::Material>(name));
}

engine::Ray cubePos::ray() const {
    return pointer_ ? pointer_->ThisFrame().ray : engine::Ray{};
}

std::optional<engine::RaycastHit> cubePos::hit() const {
    return pointer_ ? pointer_->ThisFrame().hit : std::nullopt;
}

void cubePos::OnFrame() {
    if (!pointer_) return;
    engine::Entity& self = entity();
    if (!self.CompareTag(tags::kNotPlaced)) {
        // No element is made to float again once placed: its follower has nothing left to do
        // and goes, as on the elements of a loaded building, so frames no longer visit it.
        engine::Destroy(*this);
        return;
    }
    const PointerRay::Cast& cast = pointer_->ThisFrame();
    if (!cast.hasCamera) return;
    const engine::Ray& ray = cast.ray;
    const std::optional<engine::RaycastHit>& hit = cast.hit;
    if (!hit || !cast.pointerDown || UIHandler::buildFinished) return;
    engine::Collider* collider = hit->collider.get();
    if (!collider) return;
    engine::Entity& struck = collider->entity();
    const bool onCell = struck.name() == BuildingElements::CELL_NAME;
    if (!onCell && (!BuildingElements::Stands(struck) || &struck == &self)) return;
    // Just inside what was struck: the side of a placed element belongs to its own column.
    const RestingPlace::Spot spot = RestingPlace::SpotOf(hit->point + 1e-3f * ray.direction);
    engine::Transform& t = self.transform();
    const bool known = spot_ && *spot_ == spot && spotChanges_ == BuildingElements::changes;
    // Resting where the pointer points already: nothing to ask, nothing to move.
    if (known && t.position() == rest_) return;
    if (pointer_->OverUi()) return;
    if (!known) {
        spot_ = spot;
        spotChanges_ = BuildingElements::changes;
        rest_ = RestingPlace::At(self, spot);
    }
    t.SetPosition(rest_);
}

}  // namespace game
