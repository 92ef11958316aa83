/*
 * Lines up the active children, moving on by each one's width plus the spacing: two widgets 40
 * wide with a spacing of 8 start at 0 and 48.
 */
#include "game/hud/RowLayout.h"

#include "engine/core/Entity.h"
#include "engine/ui/RectTransform.h"

namespace game {

void RowLayout::Arrange() {
    float x = 0.0f;
    for (engine::Transform* child : transform().children()) {
        auto* rect = child->entity().GetComponent<engine::RectTransform>();
        // Hidden children take no room, so the row closes up.
        if (!rect || !child->entity().activeSelf()) continue;
        rect->anchorMin = rect->anchorMax = engine::Vec2(0.0f, 0.5f);
        // With the pivot on the left edge, x is where the widget starts, whatever its width.
        rect->pivot = engine::Vec2(0.0f, 0.5f);
        rect->anchoredPosition = engine::Vec2(x, 0.0f);
        x += rect->sizeDelta.x + spacing;
    }
}

}  // namespace game
