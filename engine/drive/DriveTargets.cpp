/*
 * Turns a name from a script into an entity or a point to touch. TapPoint tries its sources in a
 * fixed order and takes the first hit, and a miss leaves the reason in why.
 */
#include "engine/drive/DriveTargets.h"

#include "engine/drive/EntityScreenPoint.h"
#include "engine/gui/GuiSystem.h"
#include "engine/platform/PlatformOverlays.h"
#include "engine/ui/OverlayLayout.h"
#include "engine/ui/RectTransform.h"

namespace engine::drive {

Entity* FindAnyEntity(App& app, std::string_view name) {
    if (Entity* e = app.Find(name)) return e;
    // Among inactive entities that share a name, the active scene wins over the persistent one,
    // then the earlier in the list.
    for (Scene* scene : {&app.activeScene(), &app.persistentScene()})
        for (const auto& e : scene->entities())
            if (!e->IsDestroyed() && e->name() == name) return e.get();
    return nullptr;
}

std::optional<Vec2> TapPoint(App& app, std::string_view name, std::string& why) {
    // An overlay covers the game: only its buttons are there to touch.
    if (std::vector<Overlay*> overlays = PlatformOverlays::Visible(app); !overlays.empty()) {
        OverlayLayout layout =
            OverlayLayout::For(*overlays.front(), app.screen().width, app.screen().height);
        for (const OverlayLayout::Button& b : layout.buttons)
            if (b.label == name) return b.rect.center();
    }
    // Kept for later: a widget is answered at once, but an entity without a rectangle must let a
    // GUI button of that name go first.
    Entity* e = app.Find(name);
    if (e) {
        if (auto* r = e->GetComponent<RectTransform>()) return r->WorldCenter();
    }
    // GUI rectangles count y downwards from the top, so the centre is turned over: on a screen 600
    // high, y 100 and height 40 give 600 - 120 = 480.
    if (GuiSystem* gui = app.GetSystem<GuiSystem>()) {
        for (const GuiItem& item : gui->buttons())
            if (item.label == name)
                return Vec2(item.rect.x + item.rect.width * 0.5f,
                            float(app.screen().height) - (item.rect.y + item.rect.height * 0.5f));
    }
    if (e) return EntityScreenPoint(*e, why);
    if (FindAnyEntity(app, name))
        why = "\"" + std::string(name) + "\" is inactive";
    else
        why = "no widget, GUI button or entity is named \"" + std::string(name) + "\"";
    return std::nullopt;
}

}  // namespace engine::drive
