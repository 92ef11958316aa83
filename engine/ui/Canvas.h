#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"

namespace engine {

// The root of a tree of widgets drawn over the screen. Widgets are laid out in canvas units;
// with ScaleWithScreenSize a canvas unit is the screen scaled from the reference resolution,
// blending the width and height ratios by matchWidthOrHeight (0 width, 1 height) on a
// logarithmic scale, so a 720-unit-high layout fills any screen's height with match 1.
class Canvas : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.0f;
    float constantScale = 1.0f;  // pixels per unit with ConstantPixelSize
    int sortOrder = 0;           // canvases with a higher order are drawn over the others

    // Pixels per canvas unit on the given screen (the current app's when omitted).
    float ScaleFactor() const;
    float ScaleFactorFor(const Screen& screen) const;
    // The canvas's whole area in canvas units.
    Vec2 SizeFor(const Screen& screen) const;
};

}  // namespace engine
