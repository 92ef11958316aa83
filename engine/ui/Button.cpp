/*
 * Routes pointer clicks through Click, so both share one check.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&) {
    Click();
}

// Silently does nothing while not interactable.
void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
