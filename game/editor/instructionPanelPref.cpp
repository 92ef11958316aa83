/*
 * Stores the 1 that UIHandler tests for, and closes the panel at once.
 */
#include "game/editor/instructionPanelPref.h"

#include "engine/core/App.h"

namespace game {

void instructionPanelPref::setPref() {
    engine::app().settings().SetInt(DONT_SHOW_KEY, 1);
    if (instructionsPanel) instructionsPanel->SetActive(false);
}

}  // namespace game
