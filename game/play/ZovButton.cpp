#include "game/play/ZovButton.h"

namespace game {

void ZovButton::OnPointerDown(engine::PointerEventData& e) {
    Button::OnPointerDown(e);
    OnButtonDown.Invoke();
}

void ZovButton::OnPointerUp(engine::PointerEventData& e) {
    Button::OnPointerUp(e);
    OnButtonUp.Invoke();
}

}  // namespace game
