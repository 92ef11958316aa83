#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

// The shared part of the controls: the interactable flag and the pressed look, a tint laid over
// the target graphic (the Graphic on the same entity when none is set). Derived controls that
// extend OnPointerDown or OnPointerUp call this class's version first.
class Selectable : public Behaviour, public PointerDownHandler, public PointerUpHandler {
public:
    struct Colors {
        Color normal{1.0f};
        Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
        Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    };

    Ref<Graphic> targetGraphic;
    Colors colors;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable, and on an active entity while enabled.
    bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
    bool pressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void RefreshLook();

private:
    Graphic* graphic() const;
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace engine
