/*
 * Draws the app's visible overlays, each as a dimmed screen with a titled panel, text lines and
 * buttons, into an ImGui draw list. Paint takes the geometry from OverlayLayout, flips it to
 * ImGui's top-left origin and records the top-most overlay with its button rectangles. ButtonAt
 * then answers from those rectangles, so it reflects the last Paint.
 */
#include "app/window/OverlayPainter.h"

#include <imgui.h>

#include <algorithm>

#include "engine/platform/PlatformOverlays.h"
#include "engine/ui/OverlayLayout.h"

namespace window {

void OverlayPainter::Paint(engine::App& app, ImDrawList& list, int width, int height) {
    // Reset before the early return, so that a frame without overlays leaves no old button to hit.
    top_ = nullptr;
    buttons_.clear();
    std::vector<engine::Overlay*> visible = engine::PlatformOverlays::Visible(app);
    if (visible.empty() || !regular_ || !bold_) return;
    float w = float(width), h = float(height);
    // Bottom-most first, so the top-most one ends up over the rest.
    for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
        engine::Overlay* o = *it;
        // The reverse walk ends at the front of the list, which is the top-most overlay.
        bool isTop = it + 1 == visible.rend();
        list.PushClipRect(ImVec2(0.0f, 0.0f), ImVec2(w, h), false);
        list.PushTextureID(bold_->ContainerAtlas->TexID);  // both faces share one atlas
        list.AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(w, h), IM_COL32(10, 12, 18, 235));
        engine::OverlayLayout layout = engine::OverlayLayout::For(*o, width, height);
        float panelW = layout.panel.width;
        // The layout measures y upwards and ImGui downwards, so the panel's upper edge becomes the
        // smaller y. With h = 600 and a panel from y = 100 to 400, p0.y is 200 and p1.y is 500.
        ImVec2 p0(layout.panel.x, h - layout.panel.max().y), p1(p0.x + panelW, h - layout.panel.y);
        float unit = layout.unit;
        list.AddRectFilled(p0, p1, IM_COL32(250, 246, 236, 255), 18.0f * unit);
        list.AddRectFilled(p0, ImVec2(p1.x, p0.y + 90.0f * unit), IM_COL32(48, 120, 214, 255),
                           18.0f * unit, ImDrawFlags_RoundCornersTop);
        float titleSize = 40.0f * unit;
        ImVec2 t = bold_->CalcTextSizeA(titleSize, FLT_MAX, 0.0f, o->title().c_str());
        list.AddText(bold_, titleSize,
                     ImVec2(p0.x + (panelW - t.x) * 0.5f, p0.y + (90.0f * unit - t.y) * 0.5f),
                     IM_COL32(255, 255, 255, 255), o->title().c_str());
        float lineSize = 28.0f * unit, y = p0.y + 120.0f * unit;
        for (const std::string& line : o->lines()) {
            ImVec2 s =
                regular_->CalcTextSizeA(lineSize, FLT_MAX, panelW - 60.0f * unit, line.c_str());
            // Wraps at the same width as the measurement above, otherwise s.y would not match the
            // drawn height and the following lines would be misplaced.
            list.AddText(regular_, lineSize, ImVec2(p0.x + 30.0f * unit, y),
                         IM_COL32(40, 44, 52, 255), line.c_str(), nullptr, panelW - 60.0f * unit);
            y += s.y + 8.0f * unit;
        }
        for (const engine::OverlayLayout::Button& b : layout.buttons) {
            const std::string& label = b.label;
            float x = b.rect.x, by = h - b.rect.max().y, bw = b.rect.width, bh = b.rect.height;
            bool close = label == engine::Overlay::kCloseLabel;
            list.AddRectFilled(ImVec2(x, by), ImVec2(x + bw, by + bh),
                               close ? IM_COL32(214, 56, 48, 255) : IM_COL32(64, 176, 72, 255),
                               12.0f * unit);
            ImVec2 s = bold_->CalcTextSizeA(lineSize, FLT_MAX, 0.0f, label.c_str());
            list.AddText(bold_, lineSize, ImVec2(x + (bw - s.x) * 0.5f, by + (bh - s.y) * 0.5f),
                         IM_COL32(255, 255, 255, 255), label.c_str());
            // Buttons of covered overlays are drawn but not recorded, so they cannot be hit.
            if (isTop) buttons_.push_back({label, x, by, x + bw, by + bh});
        }
        list.PopTextureID();
        list.PopClipRect();
        if (isTop) top_ = o;
    }
}

// Expects the top-left origin used by Paint. Edges count as inside, the first match wins, and a
// miss gives an empty string.
std::string OverlayPainter::ButtonAt(float x, float y) const {
    for (const ButtonArea& b : buttons_)
        if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) return b.label;
    return "";
}

}  // namespace window
