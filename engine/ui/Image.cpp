/*
 * Keeps an image's fill fraction in range and can size its rectangle to the picture's pixels.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    // NaN is tested first because std::clamp would pass it through.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    RectTransform* r = rectTransform();
    if (!picture) {
        Log::Warning("Image on \"" + name() + "\" has no picture; SetNativeSize leaves its size");
        return;
    }
    if (!r) {
        Log::Warning("Image on \"" + name() +
                     "\" has no RectTransform; SetNativeSize does nothing");
        return;
    }
    // With the anchors joined their span is zero, so sizeDelta alone becomes the size.
    r->anchorMax = r->anchorMin;
    r->sizeDelta = Vec2(float(picture->width), float(picture->height));
}

}  // namespace engine
