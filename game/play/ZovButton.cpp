/*
 * Adds press and release events to the base button and tests whether a pointer at its centre would
 * land on it.
 */
#include "game/play/ZovButton.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace game {

bool ZovButton::ReachableAtItsCentre() const {
    if (!IsInteractable()) return false;
    const engine::EventSystem* events = engine::EventSystem::Get();
    auto* rect = entity().GetComponent<engine::RectTransform>();
    if (!events || !rect) return false;
    // A graphic nested in the button, such as a label, counts as the button; another graphic on
    // top makes it unreachable.
    const engine::Graphic* top = events->RaycastTop(rect->WorldCenter());
    return top && (&top->entity() == &entity() ||
                   top->entity().transform().IsChildOf(entity().transform()));
}

void ZovButton::OnPointerDown(engine::PointerEventData& e) {
    Button::OnPointerDown(e);
    OnButtonDown.Invoke();
}

void ZovButton::OnPointerUp(engine::PointerEventData& e) {
    Button::OnPointerUp(e);
    OnButtonUp.Invoke();
}

}  // namespace game
