/*
 * Works out how many pixels a canvas unit takes on a screen, which part of the screen the canvas
 * covers and how large it is in its own units. AreaFor comes first, the scale is derived from that
 * area, and SizeFor divides one by the other. Scales that are zero, negative or not finite become
 * 1, so that division stays valid.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"

namespace engine {

float Canvas::ScaleFactor() const {
    // Without a running app a default Screen stands in, so the call still gives a usable scale.
    return App::HasCurrent() ? ScaleFactorFor(App::Current().screen()) : ScaleFactorFor(Screen{});
}

bool Canvas::Scales() const {
    return scaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0.0f &&
           referenceResolution.y > 0.0f && std::isfinite(referenceResolution.x) &&
           std::isfinite(referenceResolution.y);
}

namespace {

// The letterbox of a canvas that fits `reference`: the whole screen unless it is taller than wide.
Rect FitArea(const Screen& screen, Vec2 reference) {
    const ScreenBand band = LandscapeBand(screen, reference.x / reference.y);
    return Rect{band.x, band.y, band.width, band.height};
}

}  // namespace

Rect Canvas::AreaFor(const Screen& screen) const {
    if (Scales() && screenMatch == ScreenMatch::Fit) return FitArea(screen, referenceResolution);
    // Negative screen sizes count as zero.
    return Rect{0.0f, 0.0f, float(std::max(screen.width, 0)), float(std::max(screen.height, 0))};
}

float Canvas::FitScale(const Screen& screen, Vec2 reference) {
    if (!(reference.x > 0.0f && reference.y > 0.0f && std::isfinite(reference.x) &&
          std::isfinite(reference.y)))
        return 1.0f;
    Rect area = FitArea(screen, reference);
    // The smaller ratio lets the whole reference fit: an area of 1920 × 1200 against 1280 × 720
    // gives 1.5 and about 1.67, so 1.5 is used.
    float scale = std::min(area.width / reference.x, area.height / reference.y);
    return scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
}

float Canvas::ScaleFactorFor(const Screen& screen) const {
    if (Scales() && screenMatch == ScreenMatch::Fit) return FitScale(screen, referenceResolution);
    // Also the scale when the reference resolution is unusable or the area is empty.
    float scale = constantScale;
    Rect area = AreaFor(screen);
    if (Scales() && area.width > 0.0f && area.height > 0.0f) {
        float ratioW = area.width / referenceResolution.x;
        float ratioH = area.height / referenceResolution.y;
        float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        // Blending logarithms makes doubling and halving cancel: ratios of 2 and 0.5 with match
        // 0.5 give 1, where a plain average would give 1.25.
        scale = std::exp2(std::log2(ratioW) + (std::log2(ratioH) - std::log2(ratioW)) * match);
    }
    return scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
}

Vec2 Canvas::SizeFor(const Screen& screen) const {
    float s = ScaleFactorFor(screen);
    // An area of 1920 × 1200 at scale 1.5 is 1280 × 800 units.
    return AreaFor(screen).size() / s;
}

}  // namespace engine
