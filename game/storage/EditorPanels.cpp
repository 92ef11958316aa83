/*
 * Holds one shared set of panel handles, created on first use.
 */
#include "game/storage/EditorPanels.h"

namespace game {

EditorPanels& EditorPanels::Current() {
    static EditorPanels panels;
    return panels;
}

}  // namespace game
