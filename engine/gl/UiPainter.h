#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Resources.h"
#include "engine/render/OpaqueCover.h"
#include "engine/ui/Text.h"

struct ImDrawList;
struct ImFont;
struct ImVec2;

namespace engine {
class Image;
}  // namespace engine

namespace engine::gl {

// Paints every widget of the active canvases into an ImGui draw list, in the event system's
// drawing order: images (pictures or plain colour, with their fill amounts) and text labels, in
// their colour times the pressed/disabled tint, clipped to the rectangles of RectMasks above them
// (scroll views). A Text outside every canvas is world-space text: drawn centred at its entity's
// position as the main camera sees it, under the canvases, its font size in units of a 720-pixel
// high screen, and hidden when behind the camera.
class UiPainter {
public:
    UiPainter(ImFont* regular, ImFont* bold) : regular_(regular), bold_(bold) {}

    // Fills `list` (begun for this frame by the caller) for a screen of the given pixel size.
    void Paint(engine::App& app, ImDrawList& list, int width, int height);
    int widgetsPainted() const { return painted_; }
    // The parts of the screen (pixels, from the bottom left) that the painted widgets cover with
    // fully opaque colour: nothing drawn there before them can show.
    const std::vector<engine::PixelRect>& opaqueCover() const { return cover_; }

private:
    void PaintImage(const engine::Image& image, ImDrawList& list);
    // Adds what of `picture`, drawn at full strength from `lowerLeft` along `size` (screen pixels
    // from the bottom left) with its share `kept` of each side, surely hides.
    void AddCover(const std::shared_ptr<engine::Picture>& picture, engine::Vec2 lowerLeft,
                  engine::Vec2 size, engine::Vec2 kept, const ImDrawList& list);
    void PaintText(const engine::Text& text, ImDrawList& list);
    void PaintWorldTexts(engine::App& app, ImDrawList& list, int width, int height);
    ImVec2 PaintLines(const engine::Text& text, engine::TextAnchor alignment, ImFont* font,
                      float size, float left, float top, float width, float height,
                      ImDrawList& list);

    ImFont* regular_;
    ImFont* bold_;
    int height_ = 0;
    int painted_ = 0;
    // Pictures drawn this frame stay alive until the lists are drawn.
    std::vector<std::shared_ptr<engine::Picture>> pictures_;
    std::vector<engine::PixelRect> cover_;
    // Each picture's opaque middle, worked out the first time it is drawn (the address is only
    // trusted while the picture it was worked out for lives).
    struct Middle {
        std::weak_ptr<engine::Picture> picture;
        engine::PixelRect texels;
    };
    std::map<const engine::Picture*, Middle> middles_;
};

}  // namespace engine::gl
