#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

// Something drawn in a widget's rectangle. Only graphics that are raycast targets catch the
// pointer; the event system hands the pointer to the widget that owns the top-most one.
class Graphic : public Component {
public:
    Color color{1.0f};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The colour a selectable widget lays over this one to show its state (normal, pressed,
    // disabled); the graphic is drawn in color × tint.
    Color tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }
    Color drawColor() const { return color * tint_; }

private:
    Color tint_{1.0f};
};

}  // namespace engine
