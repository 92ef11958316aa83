/*
 * Turns one key into a press and release of a ZovButton by raising that button's own events; held_
 * pairs them, so a release follows only a press this key made.
 */
#include "game/play/KeyHoldsButton.h"

namespace game {

void KeyHoldsButton::OnFrame() {
    const engine::Input* input = engine::Input::Get();
    if (!input) return;
    if (!button) button = GetComponent<ZovButton>();
    ZovButton* b = button.get();
    if (!b) return;
    if (input->GetKeyDown(key) && !held_ && b->ReachableAtItsCentre()) {
        held_ = true;
        b->OnButtonDown.Invoke();
    }
    if (input->GetKeyUp(key)) Release();
}

void KeyHoldsButton::OnDisable() {
    Release();
}

void KeyHoldsButton::Release() {
    if (!held_) return;
    // Cleared before the event, so a handler that disables this behaviour cannot raise a second
    // release.
    held_ = false;
    if (ZovButton* b = button.get()) b->OnButtonUp.Invoke();
}

}  // namespace game
