/*
 * Writes the level number into the Text on its own entity once, on the first frame.
 */
#include "game/hud/CurrentLevelIndicator.h"

#include <string>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace game {

void CurrentLevelIndicator::OnFirstFrame() {
    engine::Text* label = GetComponent<engine::Text>();
    if (!label) {
        engine::Log::Warning("CurrentLevelIndicator on \"" + entity().name() +
                             "\" has no text label");
        return;
    }
    // Build index 3 gives 1 and index 7 gives 5.
    label->text = std::to_string(engine::app().activeScene().buildIndex() - 2);
}

}  // namespace game
