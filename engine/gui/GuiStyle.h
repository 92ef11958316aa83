#pragma once
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/core/TextAnchor.h"

namespace engine {

// How a GUI button or label looks. A font size of 0 is the GUI's default size.
struct GuiStyle {
    using Align = TextAnchor;

    float fontSize = 0.0f;
    bool bold = false;
    Color textColor{1.0f};                 // the normal state
    std::optional<Color> hoverTextColor;   // none: textColor
    std::optional<Color> activeTextColor;  // while pressed; none: textColor
    bool frame = true;
    bool background = true;
    Color backgroundColor{0.26f, 0.26f, 0.26f, 0.9f};
    Color activeBackgroundColor{0.12f, 0.12f, 0.12f, 0.95f};
    Color frameColor{0.6f, 0.6f, 0.6f, 1.0f};
    // With the background, drawn over the whole rectangle in place of the plain one and tinted by
    // the background colour of the state, so that a GUI button wears a widget's picture.
    std::shared_ptr<Picture> backgroundPicture;
    Align alignment = Align::MiddleCenter;
    // False: text wider than its rectangle runs over the edges, placed as if it fitted, rather
    // than being cut at them (a short button with a long word stays readable).
    bool clip = true;

    static GuiStyle Button() { return {}; }
    static GuiStyle Label() {
        GuiStyle s;
        s.frame = s.background = false;
        s.alignment = Align::UpperLeft;
        return s;
    }
    // No frame and no background: a picture button shows the picture alone.
    static GuiStyle None() {
        GuiStyle s;
        s.frame = s.background = false;
        return s;
    }
};

}  // namespace engine
