#pragma once
#include <string>
#include <vector>

#include "engine/platform/Overlay.h"
#include "engine/ui/Rect.h"

namespace engine {

// Where a platform overlay's panel and buttons lie on a screen: one layout for the window that
// draws it and for the input that presses it, so a touch lands where the player sees a button.
// Laid out for 1280 × 720 and scaled to fit; rectangles in screen pixels, origin bottom-left.
struct OverlayLayout {
    struct Button {
        std::string label;
        Rect rect;
    };
    float unit = 1.0f;  // pixels per layout unit
    Rect panel;
    std::vector<Button> buttons;  // in the overlay's order, the close button last

    static OverlayLayout For(const Overlay& overlay, int screenWidth, int screenHeight);
    // The label of the button under the point, or "".
    std::string ButtonAt(Vec2 screenPoint) const;
};

}  // namespace engine
