#include "engine/gl/UiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace engine::gl {

namespace {

ImU32 ToColor(engine::Color c) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
               std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

constexpr float kPi = 3.14159265f;

}  // namespace

void UiPainter::Paint(engine::App& app, ImDrawList& list, int width, int height) {
    height_ = height;
    painted_ = 0;
    pictures_.clear();
    cover_.clear();
    PaintWorldTexts(app, list, width, height);
    engine::EventSystem* events = engine::EventSystem::Get();
    if (!events) return;
    for (engine::Graphic* g : events->GraphicsInDrawOrder()) {
        engine::RectTransform* rect = g->rectTransform();
        if (!rect || g->drawColor().a <= 0.0f) continue;
        // Clip to every RectMask above (in screen pixels, top-left origin).
        ImVec2 lo{0.0f, 0.0f}, hi{float(width), float(height)};
        for (engine::Transform* t = g->transform().parent(); t; t = t->parent()) {
            engine::Entity& e = t->entity();
            auto* mask = e.GetComponent<engine::RectMask>();
            auto* r = e.GetComponent<engine::RectTransform>();
            if (!mask || !mask->enabled() || !r) continue;
            engine::Rect m = r->worldRect();
            lo.x = std::max(lo.x, m.x);
            hi.x = std::min(hi.x, m.x + m.width);
            lo.y = std::max(lo.y, float(height) - (m.y + m.height));
            hi.y = std::min(hi.y, float(height) - m.y);
        }
        if (hi.x <= lo.x || hi.y <= lo.y) continue;
        list.PushClipRect(lo, hi, false);
        if (auto* image = dynamic_cast<engine::Image*>(g))
            PaintImage(*image, list);
        else if (auto* text = dynamic_cast<engine::Text*>(g))
            PaintText(*text, list);
        list.PopClipRect();
        ++painted_;
    }
}

void UiPainter::PaintImage(const engine::Image& image, ImDrawList& list) {
    auto corners = image.rectTransform()->WorldCorners();  // LL, UL, UR, LR, y up
    auto screen = [&](engine::Vec2 p) { return ImVec2(p.x, float(height_) - p.y); };
    engine::Vec2 ll = corners[0], ul = corners[1], lr = corners[3];
    engine::Vec2 ax = lr - ll, ay = ul - ll;  // the rectangle's own axes
    // A point of the rectangle from fractions (0..1 along x, 0..1 along y from the bottom).
    auto at = [&](float fx, float fy) { return screen(ll + ax * fx + ay * fy); };
    ImU32 color = ToColor(image.drawColor());
    ImTextureID texture = nullptr;
    if (image.picture) {
        pictures_.push_back(image.picture);
        texture = static_cast<ImTextureID>(image.picture.get());
    }
    float fill = image.type == engine::Image::Type::Filled ? image.fillAmount() : 1.0f;
    if (fill <= 0.0f) return;

    if (image.type == engine::Image::Type::Filled &&
        image.fillMethod == engine::Image::FillMethod::Radial360 && fill < 1.0f) {
        // A fan from the centre, starting at the bottom and turning clockwise.
        int segments = std::max(2, int(std::ceil(fill * 48.0f)));
        list.PushTextureID(texture);
        list.PrimReserve(segments * 3, segments + 2);
        const ImVec2 white(0.0f, 0.0f);        // no picture: the renderer binds a white texture
        auto vertex = [&](float u, float v) {  // u, v in -1..1
            float fx = (u + 1.0f) * 0.5f, fy = (v + 1.0f) * 0.5f;
            list.PrimWriteVtx(at(fx, fy), texture ? ImVec2(fx, 1.0f - fy) : white, color);
        };
        ImDrawIdx base = ImDrawIdx(list._VtxCurrentIdx);
        vertex(0.0f, 0.0f);
        for (int i = 0; i <= segments; ++i) {
            float angle = fill * 2.0f * kPi * float(i) / float(segments);
            float dx = -std::sin(angle), dy = -std::cos(angle);
            float k = 1.0f / std::max(std::abs(dx), std::abs(dy));
            vertex(dx * k, dy * k);
        }
        for (int i = 0; i < segments; ++i) {
            list.PrimWriteIdx(base);
            list.PrimWriteIdx(ImDrawIdx(base + 1 + i));
            list.PrimWriteIdx(ImDrawIdx(base + 2 + i));
        }
        list.PopTextureID();
        return;
    }
    if (image.type == engine::Image::Type::Sliced && texture && image.sliceEnds > 0.0f) {
        // Its two ends as tall as the rectangle and as wide as that keeps their shape, at most
        // half the rectangle each; the middle of the picture stretched between them.
        const float across = glm::length(ax), tall = glm::length(ay);
        const float ends = image.sliceEnds / float(image.picture->height) * tall;
        const float x = across > 0.0f ? std::min(ends / across, 0.5f) : 0.5f;
        const float u = std::min(image.sliceEnds / float(image.picture->width), 0.5f);
        const float xs[] = {0.0f, x, 1.0f - x, 1.0f}, us[] = {0.0f, u, 1.0f - u, 1.0f};
        for (int i = 0; i < 3; ++i)
            list.AddImageQuad(texture, at(xs[i], 0.0f), at(xs[i], 1.0f), at(xs[i + 1], 1.0f),
                              at(xs[i + 1], 0.0f), ImVec2(us[i], 1.0f), ImVec2(us[i], 0.0f),
                              ImVec2(us[i + 1], 0.0f), ImVec2(us[i + 1], 1.0f), color);
        return;
    }
    // Simple, or filled from one side: the kept part and its share of the picture.
    float x1 = 1.0f, y1 = 1.0f;
    if (image.type == engine::Image::Type::Filled) {
        if (image.fillMethod == engine::Image::FillMethod::Vertical)
            y1 = fill;
        else
            x1 = fill;
    }
    ImVec2 p0 = at(0.0f, 0.0f), p1 = at(0.0f, y1), p2 = at(x1, y1), p3 = at(x1, 0.0f);
    if (texture)
        list.AddImageQuad(texture, p0, p1, p2, p3, ImVec2(0.0f, 1.0f), ImVec2(0.0f, 1.0f - y1),
                          ImVec2(x1, 1.0f - y1), ImVec2(x1, 1.0f), color);
    else
        list.AddQuadFilled(p0, p1, p2, p3, color);
    // An upright picture drawn at full strength hides what is under its opaque middle.
    if (texture && (color >> IM_COL32_A_SHIFT & 0xFFu) == 0xFFu && ax.y == 0.0f && ay.x == 0.0f &&
        ax.x > 0.0f && ay.y > 0.0f)
        AddCover(image.picture, ll, engine::Vec2(ax.x, ay.y), engine::Vec2(x1, y1), list);
}

void UiPainter::AddCover(const std::shared_ptr<engine::Picture>& picture, engine::Vec2 lowerLeft,
                         engine::Vec2 size, engine::Vec2 kept, const ImDrawList& list) {
    auto found = middles_.find(picture.get());
    if (found == middles_.end() || found->second.picture.lock() != picture) {
        Middle m{picture, engine::OpaqueMiddle(picture->pixels(), picture->width, picture->height)};
        found = middles_.insert_or_assign(picture.get(), std::move(m)).first;
    }
    const engine::PixelRect& t = found->second.texels;
    if (t.empty()) return;
    // A filtered lookup blends texels from up to four texels of the coarser of the two mipmap
    // levels it reads, each a box of those under it: so many texels in from the opaque edge,
    // nothing from outside it shows.
    const float w = float(picture->width), h = float(picture->height);
    const float perPixel = std::max({w / size.x, h / size.y, 1.0f});
    const float margin = 4.0f * perPixel + 2.0f;
    // In fractions of the picture across and up from its bottom, within the part kept.
    const float fx0 = (float(t.x0) + margin) / w,
                fx1 = std::min((float(t.x1) - margin) / w, kept.x);
    const float fy0 = 1.0f - (float(t.y1) - margin) / h,
                fy1 = std::min(1.0f - (float(t.y0) + margin) / h, kept.y);
    // The clip rectangle (from the top left) in the same pixels.
    const ImVec2 clipLo = list.GetClipRectMin(), clipHi = list.GetClipRectMax();
    const float x0 = std::max(lowerLeft.x + fx0 * size.x, clipLo.x),
                x1 = std::min(lowerLeft.x + fx1 * size.x, clipHi.x);
    const float y0 = std::max(lowerLeft.y + fy0 * size.y, float(height_) - clipHi.y),
                y1 = std::min(lowerLeft.y + fy1 * size.y, float(height_) - clipLo.y);
    // Whole pixels only, one more in all round.
    engine::PixelRect r{int(std::ceil(x0)) + 1, int(std::ceil(y0)) + 1, int(std::floor(x1)) - 1,
                        int(std::floor(y1)) - 1};
    if (!r.empty()) cover_.push_back(r);
}

void UiPainter::PaintWorldTexts(engine::App& app, ImDrawList& list, int width, int height) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    for (engine::Text* text : app.FindAll<engine::Text>()) {
        if (!text->enabled() || text->text.empty() || text->drawColor().a <= 0.0f) continue;
        bool onCanvas = false;
        for (engine::Transform* t = &text->transform(); t && !onCanvas; t = t->parent())
            onCanvas = t->entity().GetComponent<engine::Canvas>() != nullptr;
        if (onCanvas) continue;
        engine::Vec3 p = camera->WorldToScreenPoint(text->transform().position());
        if (!(p.z > camera->nearClipPlane) || !std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        ImFont* font = text->fontStyle == engine::FontStyle::Bold ||
                               text->fontStyle == engine::FontStyle::BoldItalic
                           ? bold_
                           : regular_;
        if (!font) continue;
        float size = float(text->fontSize) * float(height) / 720.0f;
        if (size < 1.0f) continue;
        // Centred on the point: a box as wide as the screen, as high as its lines.
        int lineCount = 1 + int(std::count(text->text.begin(), text->text.end(), '\n'));
        float boxHeight = size * float(lineCount);
        float top = float(height) - p.y - boxHeight * 0.5f;
        list.PushClipRect(ImVec2(0.0f, 0.0f), ImVec2(float(width), float(height)), false);
        PaintLines(*text, engine::TextAnchor::MiddleCenter, font, size, p.x - float(width) * 0.5f,
                   top, float(width), boxHeight, list);
        list.PopClipRect();
        ++painted_;
    }
}

void UiPainter::PaintText(const engine::Text& text, ImDrawList& list) {
    const engine::TextField* field = engine::TextField::Focused();
    const bool caret = field && field->textComponent == &text && field->caretVisible();
    if ((text.text.empty() && !caret) || text.fontSize <= 0) return;
    ImFont* font =
        text.fontStyle == engine::FontStyle::Bold || text.fontStyle == engine::FontStyle::BoldItalic
            ? bold_
            : regular_;
    if (!font) return;
    engine::RectTransform* rt = text.rectTransform();
    engine::Rect r = rt->worldRect();
    float size = float(text.fontSize) * rt->scaleFactor();
    if (size < 1.0f) return;
    ImVec2 end = PaintLines(text, text.alignment, font, size, r.x,
                            float(height_) - (r.y + r.height), r.width, r.height, list);
    if (caret)
        list.AddLine(ImVec2(end.x + 2.0f, end.y + size * 0.1f), ImVec2(end.x + 2.0f, end.y + size),
                     ToColor(text.drawColor()), std::max(1.0f, size * 0.08f));
}

// The text's lines in a box given by its top-left corner (top-left origin) and size; returns
// where the last line ends (its top-right corner).
ImVec2 UiPainter::PaintLines(const engine::Text& text, engine::TextAnchor alignment, ImFont* font,
                             float size, float left, float top, float width, float height,
                             ImDrawList& list) {
    float scale = size / font->FontSize;
    // Lines: the text's own breaks, then words wrapped to the box's width.
    std::vector<std::pair<const char*, const char*>> lines;
    const char* s = text.text.c_str();
    const char* end = s + text.text.size();
    while (s <= end) {
        const char* nl = std::find(s, end, '\n');
        const char* p = s;
        do {
            const char* wrap = width > 0.0f ? font->CalcWordWrapPositionA(scale, p, nl, width) : nl;
            if (wrap == p) wrap = std::min(nl, p + 1);  // a word wider than the box
            lines.push_back({p, wrap});
            p = wrap;
            while (p < nl && *p == ' ') ++p;
        } while (p < nl);
        if (nl == end) break;
        s = nl + 1;
    }
    const int column = engine::AnchorColumn(alignment);
    float y = top + engine::AnchorOffset(engine::AnchorRow(alignment), height,
                                         size * float(lines.size()));
    ImU32 color = ToColor(text.drawColor());
    engine::Color rim = text.outline;
    rim.a *= text.drawColor().a;
    const ImU32 rimColor = ToColor(rim);
    const float rimWidth = std::max(1.0f, std::round(size / 16.0f));
    ImVec2 lastEnd(left + engine::AnchorOffset(column, width, 0.0f), y);
    list.PushTextureID(font->ContainerAtlas->TexID);  // AddText draws from the current texture
    for (auto [b, e] : lines) {
        ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, b, e);
        float x = left + engine::AnchorOffset(column, width, extent.x);
        // Four copies around a small glyph, eight around a large one.
        static const ImVec2 kAround[] = {ImVec2(-1, 0), ImVec2(1, 0),   ImVec2(0, -1),
                                         ImVec2(0, 1),  ImVec2(-1, -1), ImVec2(1, 1),
                                         ImVec2(-1, 1), ImVec2(1, -1)};
        if (rim.a > 0.0f)
            for (int i = 0; i < (rimWidth > 1.0f ? 8 : 4); ++i)
                list.AddText(font, size,
                             ImVec2(std::floor(x) + kAround[i].x * rimWidth,
                                    std::floor(y) + kAround[i].y * rimWidth),
                             rimColor, b, e);
        list.AddText(font, size, ImVec2(std::floor(x), std::floor(y)), color, b, e);
        lastEnd = ImVec2(x + extent.x, y);
        y += size;
    }
    list.PopTextureID();
    return lastEnd;
}

}  // namespace engine::gl
