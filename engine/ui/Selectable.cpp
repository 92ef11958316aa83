/*
 * Keeps the interactable and pressed flags and tints the target graphic to match. RefreshLook
 * works the tint out afresh from both flags, with disabled winning over pressed, so it has to run
 * after a flag changes.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Entity.h"

namespace engine {

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    // Otherwise the control could come back looking pressed when it is made interactable again.
    if (!on) pressed_ = false;
    RefreshLook();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    RefreshLook();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    RefreshLook();
}

void Selectable::OnEnable() {
    RefreshLook();
}

void Selectable::OnDisable() {
    pressed_ = false;
    RefreshLook();
}

void Selectable::RefreshLook() {
    Graphic* g = graphic();
    if (!g) return;
    g->SetTint(!interactable_ ? colors.disabled : pressed_ ? colors.pressed : colors.normal);
}

}  // namespace engine
