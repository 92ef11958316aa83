#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "game/play/FixedJoystick.h"
#include "game/play/MovementButton.h"
#include "game/ui/Pictures.h"

namespace game {

// Where the two control sets stand: both around `centre`, anchored at `corner` of their parent
// (0,0 bottom left to 1,1 top right), so they keep their place on every screen shape.
struct MovementControlsLayout {
    engine::Vec2 corner;
    engine::Vec2 centre;
    float buttonSpacing = 100.0f;  // from the centre to each movement button's
    float buttonSize = 100.0f;
    engine::Color buttonFallback{1.0f, 1.0f, 1.0f, 0.45f};  // drawn when a picture is missing
    float stickSize = 280.0f;
    float knobSize = 110.0f;
};

struct MovementControls {
    std::vector<MovementButton*> buttons;  // left, right, up, down
    FixedJoystick* joystick = nullptr;
};

// The movement buttons "LeftButton", "RightButton", "UpButton", "DownButton" and the joystick
// "Joystick" (its "Handle" and the markers "JoystickFocusTL", "...TR", "...BL", "...BR"), all
// inactive: the scene shows the set the player chose. Neither is tied to a camera here.
MovementControls BuildMovementControls(Pictures& pictures, engine::Transform& root,
                                       const MovementControlsLayout& layout);

}  // namespace game
