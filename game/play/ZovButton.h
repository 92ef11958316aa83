#pragma once
#include <functional>

#include "engine/core/Event.h"
#include "engine/ui/Button.h"

namespace game {

// A button that reports its press and its release, for controls that act while held.
class ZovButton : public engine::Button {
public:
    engine::Event<> OnButtonDown;
    engine::Event<> OnButtonUp;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

    void AddPointerDownListener(std::function<void()> listener) {
        OnButtonDown += std::move(listener);
    }
    void AddPointerUpListener(std::function<void()> listener) { OnButtonUp += std::move(listener); }

    // Whether a finger could press it now: interactable, shown, and on top at its centre (no
    // dialog over it).
    bool ReachableAtItsCentre() const;
};

}  // namespace game
