/*
 * Computes the centred panel and its row of buttons afresh from the overlay's labels and the
 * screen size, then finds a button by point.
 */
#include "engine/ui/OverlayLayout.h"

#include <algorithm>

namespace engine {

OverlayLayout OverlayLayout::For(const Overlay& overlay, int screenWidth, int screenHeight) {
    OverlayLayout l;
    float w = float(std::max(screenWidth, 1)), h = float(std::max(screenHeight, 1));
    // The smaller ratio keeps the whole layout on screen: 1920 × 1080 gives 1.5, 1920 × 720 gives
    // 1.
    l.unit = std::min(w / 1280.0f, h / 720.0f);
    float panelW = 760.0f * l.unit, panelH = 480.0f * l.unit;
    l.panel = Rect{(w - panelW) * 0.5f, (h - panelH) * 0.5f, panelW, panelH};
    std::vector<std::string> labels = overlay.buttons();
    float bw = 200.0f * l.unit, bh = 70.0f * l.unit, gap = 24.0f * l.unit;
    // The count is raised to 1 before subtracting, since an unsigned zero would wrap. Two buttons
    // span 2 × 200 + 24 = 424 units.
    float rowW = float(labels.size()) * bw + float(std::max<size_t>(labels.size(), 1) - 1) * gap;
    float x = l.panel.x + (panelW - rowW) * 0.5f, y = l.panel.y + 30.0f * l.unit;
    for (std::string& label : labels) {
        l.buttons.push_back({std::move(label), Rect{x, y, bw, bh}});
        x += bw + gap;
    }
    return l;
}

std::string OverlayLayout::ButtonAt(Vec2 p) const {
    for (const Button& b : buttons)
        if (b.rect.Contains(p)) return b.label;
    return "";
}

}  // namespace engine
