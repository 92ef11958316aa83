#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"

namespace engine {

float Canvas::ScaleFactor() const {
    return App::HasCurrent() ? ScaleFactorFor(App::Current().screen()) : ScaleFactorFor(Screen{});
}

float Canvas::ScaleFactorFor(const Screen& screen) const {
    float scale = constantScale;
    if (scaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0.0f &&
        referenceResolution.y > 0.0f && screen.width > 0 && screen.height > 0) {
        float logW = std::log2(float(screen.width) / referenceResolution.x);
        float logH = std::log2(float(screen.height) / referenceResolution.y);
        float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        scale = std::exp2(logW + (logH - logW) * match);
    }
    return scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
}

Vec2 Canvas::SizeFor(const Screen& screen) const {
    float s = ScaleFactorFor(screen);
    return {float(std::max(screen.width, 0)) / s, float(std::max(screen.height, 0)) / s};
}

}  // namespace engine
