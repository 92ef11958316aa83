/*
 * Checks the advertisement's state before handing work to the current app's AdClient: a load
 * starts only from Created, Failed or Closed, a show only from Loaded, and Destroyed is final
 * here.
 */
#include "engine/platform/InterstitialAd.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/AdClient.h"

namespace engine {

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string adUnitId) {
    return AdClient::Of(App::Current()).CreateInterstitial(std::move(adUnitId));
}

void InterstitialAd::LoadAd(const AdRequest& /*request*/) {
    switch (state_) {
        case State::Created:
        case State::Failed:
        case State::Closed:
            AdClient::Of(App::Current()).BeginLoad(*this);
            return;
        case State::Destroyed:
            Log::Warning("Interstitial " + adUnitId_ + ": load asked after it was destroyed");
            return;
        default:
            return;  // already loading, loaded or on screen
    }
}

void InterstitialAd::Show() {
    if (state_ != State::Loaded) return;
    AdClient::Of(App::Current()).Show(*this);
}

void InterstitialAd::Destroy() {
    if (state_ == State::Destroyed) return;
    bool onScreen = state_ == State::Showing;
    // Set before TakeDown, so the client already sees the advertisement as destroyed while it
    // removes the overlay.
    state_ = State::Destroyed;
    // An advertisement can outlive its app, so both the app and its client are looked up without
    // assuming that they exist.
    if (onScreen && App::HasCurrent())
        if (auto* client = App::Current().GetSystem<AdClient>()) client->TakeDown(*this);
}

}  // namespace engine
