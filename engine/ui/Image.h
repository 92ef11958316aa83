#pragma once
#include <memory>

#include "engine/core/Resources.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A picture (or a plain colour when there is none) in a widget's rectangle. A filled image
// shows only the part of the picture given by its fill amount, a fraction from 0 to 1. A sliced
// image keeps the `sliceEnds` pixels at the picture's left and right ends in the picture's own
// shape, scaled to the rectangle's height, and stretches only what lies between them, so a pill
// keeps its round ends however long it is drawn.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled, Sliced };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::shared_ptr<Picture> picture;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float sliceEnds = 0.0f;  // pixels of the picture at each end, for Type::Sliced

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1; not a number reads as 0

    // Sizes the rectangle to the picture's pixels, its anchors joined at anchorMin. Without a
    // picture the size stays and a warning names the entity.
    void SetNativeSize();

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
