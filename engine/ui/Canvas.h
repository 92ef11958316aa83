#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/ui/Rect.h"

namespace engine {

// The root of a tree of widgets drawn over the screen. Widgets are laid out in canvas units;
// with ScaleWithScreenSize a canvas unit is the screen scaled from the reference resolution.
// With ScreenMatch::Fit (the default) the scale is the smaller of the width and height ratios,
// so the whole reference area is always on screen and the canvas only grows past it along the
// longer side; a screen taller than wide gets a letterbox of the reference shape across its
// middle (a landscape layout stays whole and readable there). With ScreenMatch::Blend the width
// and height ratios are blended by matchWidthOrHeight (0 width, 1 height) on a logarithmic
// scale over the whole screen, which can push edge widgets off a screen of another shape.
class Canvas : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatch { Fit, Blend };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatch screenMatch = ScreenMatch::Fit;
    Vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.0f;  // with Blend
    float constantScale = 1.0f;       // pixels per unit with ConstantPixelSize
    int sortOrder = 0;                // canvases with a higher order are drawn over the others

    // Pixels per reference unit of a canvas that fits `reference` on the screen (the default
    // canvas): the measure in which a finger's drag means the same on every screen.
    static float FitScale(const Screen& screen, Vec2 reference = {1280.0f, 720.0f});

    // Pixels per canvas unit on the given screen (the current app's when omitted).
    float ScaleFactor() const;
    float ScaleFactorFor(const Screen& screen) const;
    // The part of the screen the canvas covers, in pixels from the bottom-left corner: the
    // whole screen but for the letterbox.
    Rect AreaFor(const Screen& screen) const;
    // The canvas's whole area in canvas units.
    Vec2 SizeFor(const Screen& screen) const;

private:
    bool Scales() const;  // scales with the screen, from a usable reference resolution
};

}  // namespace engine
