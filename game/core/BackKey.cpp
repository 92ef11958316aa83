/*
 * Ties an Escape handler to its holder's lifetime: enabling the component adds it, and disabling
 * or destroying it removes it. Cancel clears the stored handle, so running it twice does nothing
 * more.
 */
#include "game/core/BackKey.h"

namespace game {

void EscapeSubscription::Subscribe(std::function<void()> handler) {
    Cancel();
    InputService* service = InputService::Instance();
    if (!service) return;
    service_ = service;
    subscription_ = service->OnEscapeClick().Add(std::move(handler));
}

void EscapeSubscription::Cancel() {
    if (InputService* service = service_.get()) service->OnEscapeClick().Remove(subscription_);
    service_ = nullptr;
    subscription_ = 0;
}

void BackKey::OnEnable() {
    // The handler holds a handle, not the raw pointer, so it does nothing once the component is
    // gone.
    engine::Ref<BackKey> self(this);
    subscription_.Subscribe([self] {
        if (BackKey* key = self.get()) key->Back();
    });
}

void BackKey::OnDisable() {
    subscription_.Cancel();
}

void BackKey::OnDestroyed() {
    subscription_.Cancel();
}

void BackKey::Back() {
    if (onBack) {
        onBack();
        return;
    }
    if (engine::Button* b = button.get()) b->Click();
}

}  // namespace game
