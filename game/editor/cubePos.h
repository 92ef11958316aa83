#pragma once
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"
#include "game/editor/PointerRay.h"

namespace game {

// Every building element carries one. On the first frame it wears one of the materials "1",
// "2" or "3" at random; while the element floats it follows the pointer: onto the cell under
// it, or onto the top of the placed element under it. It stays put while the pointer is over a
// widget or a GUI button (else every press of a button would first drag it behind the button)
// and once the building is finished.
class cubePos : public engine::Behaviour {
public:
    engine::Ray ray;
    std::optional<engine::RaycastHit> hit;

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    PointerRay* pointer_ = nullptr;  // the app's, found on the first frame
};

}  // namespace game
