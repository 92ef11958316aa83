#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// An on/off switch. A click flips it; SetIsOn raises onValueChanged when the state changes,
// SetIsOnWithoutNotify only changes what it shows. The check graphic shows while it is on.
class Toggle : public Selectable, public PointerClickHandler {
public:
    Event<bool> onValueChanged;
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& e) override;
    void OnCreate() override;

private:
    void Show();
    bool isOn_ = true;
};

}  // namespace engine
