/*
 * Paints the visible platform overlays into an ImGui draw list and remembers the top-most one's
 * buttons, which ButtonAt then tests a pointer against. Paint forgets the previous buttons, then
 * draws each overlay from back to front: dimmed screen, panel, title, entries or lines, and
 * buttons. The layout counts y upwards while the draw list counts it downwards, so rectangles are
 * turned over on the way. Both fonts must be set, or nothing is painted.
 */
#include "engine/gl/OverlayPainter.h"

#include <imgui.h>

#include <algorithm>

#include "engine/platform/PlatformOverlays.h"
#include "engine/ui/OverlayLayout.h"

namespace engine::gl {

void OverlayPainter::Paint(engine::App& app, ImDrawList& list, int width, int height) {
    // Cleared before the early return, so that a closed overlay leaves no buttons behind for
    // ButtonAt.
    top_ = nullptr;
    buttons_.clear();
    std::vector<engine::Overlay*> visible = engine::PlatformOverlays::Visible(app);
    if (visible.empty() || !regular_ || !bold_) return;
    float w = float(width), h = float(height);
    // Bottom-most first, so the top-most one ends up over the rest.
    for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
        engine::Overlay* o = *it;
        // The list has the top-most overlay first, so walking it backwards reaches that one last.
        bool isTop = it + 1 == visible.rend();
        // False replaces the current clip rectangle instead of cutting it down, which gives the
        // overlay the whole screen.
        list.PushClipRect(ImVec2(0.0f, 0.0f), ImVec2(w, h), false);
        // ImGui's AddText expects its font's atlas to be the current texture, and filled shapes
        // take their white from the same atlas.
        list.PushTextureID(bold_->ContainerAtlas->TexID);  // both faces share one atlas
        // In the game's own style: a cream plate with a tan border on a dimmed game, a red
        // band for the title, and warm pill buttons; where they stand is the overlay's layout,
        // which its input shares.
        list.AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(w, h), IM_COL32(10, 12, 18, 220));
        engine::OverlayLayout layout = engine::OverlayLayout::For(*o, width, height);
        float unit = layout.unit;
        float panelW = layout.panel.width, r = 26.0f * unit;
        // The panel's upper edge becomes the smaller y: with h 600, a panel at y 50 and 400 high
        // runs from 600 - 450 = 150 down to 550.
        ImVec2 p0(layout.panel.x, h - layout.panel.max().y), p1(p0.x + panelW, h - layout.panel.y);
        // A shadow, the same plate moved 8 units down, drawn first so that the panel covers most
        // of it.
        list.AddRectFilled(ImVec2(p0.x, p0.y + 8.0f * unit), ImVec2(p1.x, p1.y + 8.0f * unit),
                           IM_COL32(0, 0, 0, 90), r);
        list.AddRectFilled(p0, p1, IM_COL32(190, 170, 130, 255), r);
        float inset = 8.0f * unit;
        // The border is what remains visible of the tan plate around a smaller cream one. Taking
        // the inset off the radius as well keeps the two curves parallel at the corners.
        list.AddRectFilled(ImVec2(p0.x + inset, p0.y + inset), ImVec2(p1.x - inset, p1.y - inset),
                           IM_COL32(252, 247, 236, 255), r - inset);
        list.AddRectFilled(ImVec2(p0.x + inset, p0.y + inset),
                           ImVec2(p1.x - inset, p0.y + 90.0f * unit), IM_COL32(214, 64, 52, 255),
                           r - inset, ImDrawFlags_RoundCornersTop);
        // A darker strip along the lowest 8 units of the title band.
        list.AddRectFilled(ImVec2(p0.x + inset, p0.y + 82.0f * unit),
                           ImVec2(p1.x - inset, p0.y + 90.0f * unit), IM_COL32(170, 40, 34, 255));
        float titleSize = 40.0f * unit;
        ImVec2 t = bold_->CalcTextSizeA(titleSize, FLT_MAX, 0.0f, o->title().c_str());
        list.AddText(bold_, titleSize,
                     ImVec2(p0.x + (panelW - t.x) * 0.5f, p0.y + (90.0f * unit - t.y) * 0.5f),
                     IM_COL32(255, 255, 255, 255), o->title().c_str());
        float lineSize = 28.0f * unit, y = p0.y + 120.0f * unit;
        // Entries take the place of the lines: an overlay that has both shows only its entries.
        if (!o->entries().empty()) {
            PaintEntries(app, list, *o, p0, panelW, unit);
        } else {
            for (const std::string& line : o->lines()) {
                // Measured with the same wrap width it is drawn with, so that a line broken over
                // several rows pushes the next one down by its real height.
                ImVec2 s =
                    regular_->CalcTextSizeA(lineSize, FLT_MAX, panelW - 60.0f * unit, line.c_str());
                list.AddText(regular_, lineSize, ImVec2(p0.x + 30.0f * unit, y),
                             IM_COL32(40, 44, 52, 255), line.c_str(), nullptr,
                             panelW - 60.0f * unit);
                y += s.y + 8.0f * unit;
            }
        }
        for (const engine::OverlayLayout::Button& b : layout.buttons) {
            const std::string& label = b.label;
            float x = b.rect.x, by = h - b.rect.max().y, bw = b.rect.width, bh = b.rect.height;
            bool close = label == engine::Overlay::kCloseLabel;
            float br = bh * 0.45f;
            // Three layers from back to front: a shadow, a darker base, and a lighter face 6 units
            // shorter, so that the base shows below it as an edge.
            list.AddRectFilled(ImVec2(x, by + 6.0f * unit), ImVec2(x + bw, by + bh + 6.0f * unit),
                               IM_COL32(0, 0, 0, 70), br);
            list.AddRectFilled(ImVec2(x, by), ImVec2(x + bw, by + bh),
                               close ? IM_COL32(120, 126, 134, 255) : IM_COL32(196, 128, 20, 255),
                               br);
            list.AddRectFilled(ImVec2(x, by), ImVec2(x + bw, by + bh - 6.0f * unit),
                               close ? IM_COL32(168, 174, 184, 255) : IM_COL32(250, 190, 60, 255),
                               br);
            // The label keeps inside its button: a long one is set smaller.
            float labelSize = lineSize;
            ImVec2 s = bold_->CalcTextSizeA(labelSize, FLT_MAX, 0.0f, label.c_str());
            const float room = bw - 24.0f * unit;
            if (s.x > room) {
                // Text width grows with its size: a label 250 wide in a room of 200 goes from size
                // 28 to 22.4. It is measured again because centring needs the new width and
                // height.
                labelSize *= room / s.x;
                s = bold_->CalcTextSizeA(labelSize, FLT_MAX, 0.0f, label.c_str());
            }
            list.AddText(bold_, labelSize,
                         ImVec2(x + (bw - s.x) * 0.5f, by + (bh - 6.0f * unit - s.y) * 0.5f),
                         close ? IM_COL32(40, 44, 52, 255) : IM_COL32(92, 51, 13, 255),
                         label.c_str());
            // Kept in the list's coordinates, y downwards, and covering face and base but not the
            // shadow.
            if (isTop) buttons_.push_back({label, x, by, x + bw, by + bh});
        }
        // These match the two pushes made for this overlay; ImGui's stacks have to be balanced
        // when the list is finished.
        list.PopTextureID();
        list.PopClipRect();
        if (isTop) top_ = o;
    }
}

// Draws one row for each entry: a mark on the left, with the title and a smaller text beside it.
// The entries must not be empty, since the row height divides by their number; Paint checks that
// before calling.
void OverlayPainter::PaintEntries(engine::App& app, ImDrawList& list, const engine::Overlay& o,
                                  ImVec2 p0, float panelW, float unit) {
    using Mark = engine::Overlay::Entry::Mark;
    // Below the title band and above the buttons: rows share the room, none taller than 88.
    const float top = p0.y + 104.0f * unit, bottom = p0.y + 370.0f * unit;
    // The room is 370 - 104 = 266 units: three entries get the full 88 each, four get 66.5, and
    // their marks shrink from 64 to 58.5.
    const float rowH = std::min(88.0f * unit, (bottom - top) / float(o.entries().size()));
    const float markSize = std::min(64.0f * unit, rowH - 8.0f * unit);
    // Counted from the mark's column even for an entry without a mark, so that all titles line up.
    const float textLeft = p0.x + 40.0f * unit + markSize + 20.0f * unit;
    const float textWidth = p0.x + panelW - 36.0f * unit - textLeft;
    float y = top;
    for (const engine::Overlay::Entry& e : o.entries()) {
        const ImVec2 m0(p0.x + 40.0f * unit, y + (rowH - markSize) * 0.5f);
        const ImVec2 m1(m0.x + markSize, m0.y + markSize);
        const bool unlocked = e.mark == Mark::Unlocked;
        if (e.mark != Mark::None) {
            auto picture =
                app.resources().Load<engine::Picture>(unlocked ? "star_full" : "level_lock");
            if (picture) {
                // The v coordinate runs from 1 at the top to 0 at the bottom, which puts the
                // texture's last row uppermost.
                list.AddImage(static_cast<ImTextureID>(picture.get()), m0, m1, ImVec2(0.0f, 1.0f),
                              ImVec2(1.0f, 0.0f),
                              unlocked ? IM_COL32_WHITE : IM_COL32(150, 150, 150, 255));
            } else {  // a gold or a grey disc where the pictures are missing
                list.AddCircleFilled(
                    ImVec2((m0.x + m1.x) * 0.5f, (m0.y + m1.y) * 0.5f), markSize * 0.5f,
                    unlocked ? IM_COL32(240, 190, 40, 255) : IM_COL32(150, 150, 150, 255));
            }
        }
        // Both sizes follow the row once it gets low: at 66.5 units the title is 26.6 instead of
        // 28 and the text 19.95 instead of 22.
        const float titleSize = std::min(28.0f * unit, rowH * 0.4f);
        const float textSize = std::min(22.0f * unit, rowH * 0.3f);
        const ImU32 titleColour = unlocked ? IM_COL32(40, 44, 52, 255) : IM_COL32(90, 94, 102, 255);
        list.PushTextureID(bold_->ContainerAtlas->TexID);
        list.AddText(bold_, titleSize, ImVec2(textLeft, y + rowH * 0.12f), titleColour,
                     e.title.c_str(), nullptr, textWidth);
        list.AddText(regular_, textSize, ImVec2(textLeft, y + rowH * 0.12f + titleSize * 1.15f),
                     IM_COL32(70, 74, 82, 255), e.text.c_str(), nullptr, textWidth);
        list.PopTextureID();
        y += rowH;
    }
}

// Takes a point with y counted from the top, as Paint stored the areas. Edges count as inside, the
// first match wins, and an empty string means no button of the overlay painted last was hit.
std::string OverlayPainter::ButtonAt(float x, float y) const {
    for (const ButtonArea& b : buttons_)
        if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) return b.label;
    return "";
}

}  // namespace engine::gl
