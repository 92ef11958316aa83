#pragma once
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/platform/Overlay.h"

#include <imgui.h>

namespace engine::gl {

// Paints the platform overlays (an advertisement, the game-services screens) over everything,
// and remembers where the top-most one's buttons are so that a click can press them.
class OverlayPainter {
public:
    struct ButtonArea {
        std::string label;
        float x0, y0, x1, y1;  // pixels, top-left origin
    };

    OverlayPainter(ImFont* regular, ImFont* bold) : regular_(regular), bold_(bold) {}

    void Paint(engine::App& app, ImDrawList& list, int width, int height);
    // The top-most overlay of the last paint and its buttons; null when none was shown.
    engine::Overlay* top() const { return top_; }
    const std::vector<ButtonArea>& buttons() const { return buttons_; }
    // The label of the top overlay's button under the point (top-left origin), or "".
    std::string ButtonAt(float x, float y) const;

private:
    void PaintEntries(engine::App& app, ImDrawList& list, const engine::Overlay& o, ImVec2 p0,
                      float panelW, float unit);

    ImFont* regular_;
    ImFont* bold_;
    engine::Overlay* top_ = nullptr;
    std::vector<ButtonArea> buttons_;
};

}  // namespace engine::gl
