#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"

namespace engine {

float Canvas::ScaleFactor() const {
    return App::HasCurrent() ? ScaleFactorFor(App::Current().screen()) : ScaleFactorFor(Screen{});
}

bool Canvas::Scales() const {
    return scaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0.0f &&
           referenceResolution.y > 0.0f && std::isfinite(referenceResolution.x) &&
           std::isfinite(referenceResolution.y);
}

Rect Canvas::AreaFor(const Screen& screen) const {
    float w = float(std::max(screen.width, 0)), h = float(std::max(screen.height, 0));
    if (Scales() && screenMatch == ScreenMatch::Fit && h > w) {
        float boxH = std::min(h, w * referenceResolution.y / referenceResolution.x);
        return Rect{0.0f, (h - boxH) * 0.5f, w, boxH};
    }
    return Rect{0.0f, 0.0f, w, h};
}

float Canvas::ScaleFactorFor(const Screen& screen) const {
    float scale = constantScale;
    Rect area = AreaFor(screen);
    if (Scales() && area.width > 0.0f && area.height > 0.0f) {
        float ratioW = area.width / referenceResolution.x;
        float ratioH = area.height / referenceResolution.y;
        if (screenMatch == ScreenMatch::Fit) {
            scale = std::min(ratioW, ratioH);
        } else {
            float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            scale = std::exp2(std::log2(ratioW) + (std::log2(ratioH) - std::log2(ratioW)) * match);
        }
    }
    return scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
}

Vec2 Canvas::SizeFor(const Screen& screen) const {
    float s = ScaleFactorFor(screen);
    return AreaFor(screen).size() / s;
}

}  // namespace engine
