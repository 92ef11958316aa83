/*
 * Groups the children of content into page panels of perPage buttons, each page a centred row. It
 * runs once, so the buttons have to be under content before its first frame.
 */
#include "game/menu/LevelPageRows.h"

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/ui/WidgetFactory.h"

namespace game {

void LevelPageRows::OnFirstFrame() {
    engine::RectTransform* parent = content.get();
    if (!parent || perPage < 1) {
        engine::Log::Warning("Level map: no content to lay out in pages");
        return;
    }
    engine::Transform& t = parent->transform();
    std::vector<engine::Entity*> buttons;
    // The list is taken first because the loop below adds pages to this same parent and moves
    // buttons out of it, which would upset the child indices.
    for (size_t i = 0; i < t.childCount(); ++i) buttons.push_back(&t.GetChild(i).entity());
    const float width = spacing * float(perPage);
    engine::Entity* page = nullptr;
    for (size_t i = 0; i < buttons.size(); ++i) {
        int slot = int(i) % perPage;
        if (slot == 0)
            page =
                &engine::widgets::CreatePanel(t, "Page" + std::to_string(i / perPage + 1),
                                              engine::Vec2(0.0f), engine::Vec2(width, pageHeight));
        buttons[i]->transform().SetParent(&page->transform(), false);
        // Centres the row on the page: with perPage 5 and spacing 100, slots 0 to 4 land at -200,
        // -100, 0, 100 and 200. A last page that is not full fills from the left.
        if (auto* r = buttons[i]->GetComponent<engine::RectTransform>())
            r->anchoredPosition =
                engine::Vec2(spacing * (float(slot) - float(perPage - 1) * 0.5f), 0.0f);
    }
}

}  // namespace game
