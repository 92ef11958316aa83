#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/core/InputService.h"

namespace game {

// A handler on the input service's Escape event (a phone's Back) that lasts as long as its
// holder: Subscribe when the holder starts, Cancel when it is disabled or destroyed. The service
// outlives every scene, so a handler not cancelled would run in every later scene. A copy holds
// no handler (a clone subscribes on its own).
class EscapeSubscription {
public:
    EscapeSubscription() = default;
    EscapeSubscription(const EscapeSubscription&) {}
    EscapeSubscription& operator=(const EscapeSubscription&) { return *this; }

    // Replaces the handler held before, if any.
    void Subscribe(std::function<void()> handler);
    void Cancel();
    bool active() const { return subscription_ != 0; }

private:
    engine::Ref<InputService> service_;
    engine::Event<>::Subscription subscription_ = 0;
};

// Back for the scene that holds it: while enabled, each Escape the input service reports runs
// `onBack`, or clicks `button` (the scene's own way out, with its checks) when no `onBack` is set.
class BackKey : public engine::Behaviour {
public:
    std::function<void()> onBack;
    engine::Ref<engine::Button> button;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;

private:
    void Back();
    EscapeSubscription subscription_;
};

}  // namespace game
