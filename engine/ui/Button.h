#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A push button. onClick runs when a press is released over the button without dragging away,
// while the button is interactable (add listeners with onClick.Add, remove them all with
// onClick.Clear). A derived button extends OnPointerDown/OnPointerUp and calls Button's first.
class Button : public Selectable, public PointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // Clicks the button from code, with the same checks as a pointer click.
    void Click();
};

}  // namespace engine
