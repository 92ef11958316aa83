/*
 * Tests the pointer against the widgets first and then against the GUI's buttons; a system the app
 * does not have counts as nothing hit.
 */
#include "engine/setup/PointerOverUi.h"

#include "engine/gui/GuiSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace engine {

bool IsPointerOverUi(App& app) {
    const Input* input = app.GetSystem<Input>();
    if (!input) return false;
    if (const EventSystem* events = app.GetSystem<EventSystem>();
        events && events->RaycastTop(input->pointerPosition()))
        return true;
    if (const GuiSystem* gui = app.GetSystem<GuiSystem>()) {
        // GUI rectangles count from the top-left corner.
        const Vec2 p = input->pointerPosition();
        // Flips the pointer's y, which counts from the bottom: on a screen 720 high, 700 becomes
        // 20.
        const float y = float(app.screen().height) - p.y;
        for (const GuiItem& item : gui->buttons())
            if (item.rect.Contains(p.x, y)) return true;
    }
    return false;
}

}  // namespace engine
