#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Resources.h"
#include "engine/gui/GuiRect.h"
#include "engine/gui/GuiStyle.h"

namespace engine {

// The immediate-mode GUI, for behaviours' OnGui(). A button is drawn where and while it is
// called, and returns true on the pass in which a press that began on it is released over it,
// by any finger. Rectangles are in GUI units (GuiSystem: the pixels of a 1280 x 720 screen,
// scaled like a canvas on others). Outside the GUI pass (or without a GuiSystem) nothing is
// drawn and buttons return false.
class Gui {
public:
    static bool Button(const GuiRect& rect, std::string_view text,
                       const GuiStyle& style = GuiStyle::Button());
    // A missing picture leaves the button without a face; it still takes presses.
    static bool Button(const GuiRect& rect, const std::shared_ptr<Picture>& picture,
                       const GuiStyle& style = GuiStyle::Button());
    // The picture in the top square of the rectangle, the caption in the style's text under it.
    static bool Button(const GuiRect& rect, const std::shared_ptr<Picture>& picture,
                       std::string_view caption, const GuiStyle& style);
    // The screen in GUI units (the reference size on a screen of its shape), and the size of a
    // text in a style, in GUI units; zero without a GuiSystem.
    static Vec2 ScreenSize();
    static Vec2 TextSize(std::string_view text, const GuiStyle& style);
    static void Label(const GuiRect& rect, std::string_view text,
                      const GuiStyle& style = GuiStyle::Label());
};

}  // namespace engine
