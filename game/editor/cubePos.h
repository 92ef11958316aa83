#pragma once
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"
#include "game/editor/PointerRay.h"
#include "game/editor/RestingPlace.h"

namespace game {

// Every building element carries one. On the first frame it wears one of the materials "1",
// "2" or "3" at random; while the element floats and the pointer is down (a finger on the
// screen, the mouse's left button held) it follows the pointer: onto the top of the column of
// cells under it, whether the pointer is over a cell or over an element of the column that the
// building stands of, placed or loaded (RestingPlace). A mouse moving with its button up moves
// nothing, so that the element stays where the button was let go on the way to the place button. It
// stays put while the pointer is over a widget or a GUI button (else every press of a button would
// first drag it behind the button) and once the building is finished. Every element sees the same
// pointer ray, cast once a frame for all of them (PointerRay). A placed element never moves again:
// its cubePos goes on its first frame as placed, so that a building's placed elements cost a frame
// nothing.
class cubePos : public engine::Behaviour {
public:
    // The pointer ray of this frame and what it struck (nothing before the first frame).
    engine::Ray ray() const;
    std::optional<engine::RaycastHit> hit() const;

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    PointerRay* pointer_ = nullptr;  // the app's, found on the first frame
    // The last resting place worked out, kept while the spot and the placed elements stay.
    std::optional<RestingPlace::Spot> spot_;
    uint64_t spotChanges_ = 0;
    engine::Vec3 rest_{0.0f};
};

}  // namespace game
