/*
 * Forwards each immediate-mode call to the GuiSystem, which is looked up anew every time. Without
 * one, buttons report no press, sizes are zero and labels do nothing, so callers need no check of
 * their own.
 */
#include "engine/gui/Gui.h"

#include "engine/core/Log.h"
#include "engine/gui/GuiSystem.h"

namespace engine {

namespace {
// The static flag keeps the warning to one per run, however many calls are made each frame.
GuiSystem* System() {
    GuiSystem* s = GuiSystem::Get();
    static bool warned = false;
    if (!s && !warned) {
        warned = true;
        Log::Warning("Gui called in an app without a GuiSystem; nothing is drawn");
    }
    return s;
}
}  // namespace

bool Gui::Button(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
    GuiSystem* s = System();
    return s && s->DoButton(rect, text, nullptr, false, style);
}

// Passes true even for a null picture, so DoButton still gets a different call from the text
// overload's.
bool Gui::Button(const GuiRect& rect, const std::shared_ptr<Picture>& picture,
                 const GuiStyle& style) {
    GuiSystem* s = System();
    return s && s->DoButton(rect, {}, picture, true, style);
}

bool Gui::Button(const GuiRect& rect, const std::shared_ptr<Picture>& picture,
                 std::string_view caption, const GuiStyle& style) {
    GuiSystem* s = System();
    return s && s->DoButton(rect, {}, picture, true, style, caption);
}

Vec2 Gui::ScreenSize() {
    GuiSystem* s = System();
    return s ? s->screenSize() : Vec2(0.0f);
}

Vec2 Gui::TextSize(std::string_view text, const GuiStyle& style) {
    GuiSystem* s = System();
    return s ? s->TextSize(text, style) : Vec2(0.0f);
}

void Gui::Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
    if (GuiSystem* s = System()) s->DoLabel(rect, text, style);
}

}  // namespace engine
