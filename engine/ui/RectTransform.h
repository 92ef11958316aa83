#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

// The rectangle of a widget, placed inside its parent's rectangle. The anchors are fractions of
// the parent's rectangle (min = max: a point, else a stretch); the pivot is a fraction of this
// rectangle; the anchored position is the pivot's offset from the anchor point, and the size
// delta is the size beyond the anchors' span, both in canvas units. The entity's transform gives
// the hierarchy (child order is drawing order: later children on top), the rotation about z
// (counter-clockwise, about the pivot) and the scale; its position is not used.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f};

    float rotation() const;  // degrees about z
    void SetRotation(float degrees);
    void Rotate(float degrees);

    // Size in canvas units, and the rectangle in this widget's own space (origin at the pivot).
    Vec2 size() const;
    Rect rect() const;
    // Sets the size along one axis without touching the anchors (0 = x, 1 = y).
    void SetSizeWithCurrentAnchors(int axis, float size);

    // On the screen, in pixels with the origin at the bottom-left corner.
    std::array<Vec2, 4> WorldCorners() const;  // lower-left, upper-left, upper-right, lower-right
    Rect worldRect() const;                    // bounds of the corners
    Vec2 WorldCenter() const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    Vec2 ScreenToLocal(Vec2 screenPoint) const;  // into the own space

    // The nearest rectangle and canvas up the tree (none: laid out on the bare screen).
    RectTransform* parentRect() const;
    Canvas* canvas() const;
    float scaleFactor() const;  // pixels per canvas unit

private:
    struct Frame {
        glm::mat3 toScreen{1.0f};
        Rect local;
    };
    Frame ComputeFrame() const;
};

}  // namespace engine
