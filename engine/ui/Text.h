#pragma once
#include <string>

#include "engine/core/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldItalic };

// A text label in a widget's rectangle. "\n" in the text breaks the line.
class Text : public Graphic {
public:
    Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }

    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // A rim of this colour around every glyph, so light words read over a light sky; none while
    // it is transparent.
    Color outline{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
