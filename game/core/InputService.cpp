/*
 * Samples the engine's input once per frame and raises the matching events, adding up how long the
 * pointer is held.
 */
#include "game/core/InputService.h"

#include "engine/input/Input.h"
#include "game/core/Constants.h"

namespace game {

void InputService::OnCreate() {
    engine::app().DontDestroyOnLoad(entity());
}

void InputService::OnFrame() {
    engine::Input* input = engine::Input::Get();
    if (!input) return;
    if (input->pointerUp()) {
        onMouseUp.Invoke();
        // The timer holds only time from earlier frames, since this frame's is added below; a
        // click with no held frame before it reports no duration.
        if (mouseHeldTimer > Constants::EPSILON) {
            mouseHeldDuration.Invoke(mouseHeldTimer);
            mouseHeldTimer = 0.0f;
        }
    }
    if (input->secondaryUp()) onRightMouseUp.Invoke();
    if (input->pointerHeld()) {
        mouseHeldTimer += engine::time().deltaTime;
        onMouseHeld.Invoke();
    }
    if (input->GetKeyDown(engine::Key::Escape)) onEscapeClick.Invoke();
}

}  // namespace game
