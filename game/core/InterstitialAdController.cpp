/*
 * Attaches logging handlers to an interstitial's events and destroys the ad on close; a null ad
 * gets no handlers.
 */
#include "game/core/InterstitialAdController.h"

#include "engine/core/Log.h"

namespace game {

InterstitialAdController::InterstitialAdController(std::shared_ptr<engine::InterstitialAd> ad)
    : ad_(std::move(ad)) {
    if (!ad_) return;
    // The ad stores its own handlers, so capturing the shared pointer would make it keep itself
    // alive; the weak one avoids that cycle.
    std::weak_ptr<engine::InterstitialAd> weak = ad_;
    ad_->OnAdLoaded += [] { engine::Log::Info("HandleAdLoaded event received"); };
    ad_->OnAdFailedToLoad += [](std::string message) {
        engine::Log::Info("HandleFailedToReceiveAd event received with message: " + message);
    };
    ad_->OnAdOpening += [] { engine::Log::Info("HandleAdOpened event received"); };
    ad_->OnAdClosed += [weak] {
        if (auto ad = weak.lock()) ad->Destroy();
        engine::Log::Info("HandleAdClosed event received");
    };
    ad_->OnAdLeavingApplication +=
        [] { engine::Log::Info("HandleAdLeavingApplication event received"); };
}

}  // namespace game
