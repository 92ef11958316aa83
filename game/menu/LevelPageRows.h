#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace game {

// Gathers the map's level buttons, once they are built, into pages of `perPage` side by side, so
// that the pager turns a row at a time. It must take its first frame after the map's content has
// built its buttons and before the pager counts the pages: create it between the two.
class LevelPageRows : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> content;
    int perPage = 5;
    float spacing = 200.0f;  // between two buttons' centres
    float pageHeight = 260.0f;

    void OnFirstFrame() override;

    static int PageOf(int level, int perPage) { return (level - 1) / perPage; }
};

}  // namespace game
