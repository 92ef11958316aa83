/*
 * Polls Escape every frame and loads scene 0 on a press; without an Input object it does nothing.
 */
#include "game/classic/backToMenu.h"

#include "engine/core/App.h"
#include "engine/input/Input.h"

namespace game {

void backToMenu::OnFrame() {
    engine::Input* input = engine::Input::Get();
    if (input && input->GetKeyDown(engine::Key::Escape)) engine::app().LoadScene(0);
}

}  // namespace game
