/*
 * Keeps one interstitial ad ready to show. The first frame creates the ad, attaches the handlers
 * and starts loading; showing it is left to callers. Closing the ad or leaving the application
 * through it replaces it by a fresh one that starts loading at once. m_interstitialAd holds the
 * current ad and is empty before the first frame and after destruction, which the public calls
 * without arguments allow for.
 */
#include "game/core/AdManager.h"

#include "engine/core/Log.h"
#include "engine/platform/AdClient.h"
#include "game/core/PublisherSettings.h"

namespace game {

// This and the next three functions return references into the current publisher settings, not
// copies kept here.
const std::string& AdManager::INTERSTITIAL_AD_UNIT_KEY() {
    return PublisherSettings::Current().ads.interstitialAdUnitId;
}
const std::string& AdManager::INTERSTITIAL_AD_UNIT_KEY_OLD() {
    return PublisherSettings::Current().ads.interstitialAdUnitIdOld;
}
const std::string& AdManager::INTERSTITIAL_TEST_AD_UNIT_KEY() {
    return PublisherSettings::Current().ads.interstitialTestAdUnitId;
}
const std::string& AdManager::APP_ID() {
    return PublisherSettings::Current().ads.appId;
}

void AdManager::OnCreate() {
    if (m_dontDestroyOnLoad) engine::app().DontDestroyOnLoad(entity());
    engine::AdClient::Of(engine::app()).Initialize(APP_ID());
}

void AdManager::OnFirstFrame() {
    m_interstitialAd = PrepareInterstitialAd();
    // Handlers are attached before loading starts, so that an early result event is not missed.
    Subscribe(*m_interstitialAd);
    LoadInterstitialAd(*m_interstitialAd, PrepareAdRequest());
}

void AdManager::OnDestroyed() {
    if (m_interstitialAd) m_interstitialAd->Destroy();
    // Clearing the pointer turns later load and show calls into no-ops.
    m_interstitialAd.reset();
}

std::shared_ptr<engine::InterstitialAd> AdManager::PrepareInterstitialAd() {
    return engine::AdClient::Of(engine::app()).CreateInterstitial(INTERSTITIAL_AD_UNIT_KEY());
}

// Handlers hold a handle to the manager, so an event after it is gone does nothing.
void AdManager::Subscribe(engine::InterstitialAd& ad) {
    engine::Ref<AdManager> self(this);
    ad.OnAdLoaded += [self] {
        if (self) self->HandleOnAdLoaded();
    };
    ad.OnAdFailedToLoad += [self](std::string message) {
        if (self) self->HandleOnAdFailedToLoad(message);
    };
    ad.OnAdOpening += [self] {
        if (self) self->HandleOnAdOpened();
    };
    ad.OnAdClosed += [self] {
        if (self) self->HandleOnAdClosed();
    };
    ad.OnAdLeavingApplication += [self] {
        if (self) self->HandleOnAdLeavingApplication();
    };
}

// Requests a load for the current ad again; nothing in this class does so by itself after a failed
// load.
void AdManager::LoadInterstitialAd() {
    if (m_interstitialAd) LoadInterstitialAd(*m_interstitialAd, PrepareAdRequest());
}

void AdManager::LoadInterstitialAd(engine::InterstitialAd& ad, const engine::AdRequest& request) {
    ad.LoadAd(request);
}

void AdManager::ShowInterstitialAd() {
    if (m_interstitialAd) ShowInterstitialAd(*m_interstitialAd);
}

void AdManager::ShowInterstitialAd(engine::InterstitialAd& ad) {
    // An ad that is not loaded yet is skipped, not queued: the caller has to ask again later.
    if (ad.IsLoaded()) ad.Show();
}

// Retires the current ad and repeats the first-frame steps. The handlers belong to the ad object,
// so each new ad has to be subscribed afresh.
void AdManager::Renew() {
    if (m_interstitialAd) m_interstitialAd->Destroy();
    m_interstitialAd = PrepareInterstitialAd();
    Subscribe(*m_interstitialAd);
    LoadInterstitialAd(*m_interstitialAd, PrepareAdRequest());
}

void AdManager::HandleOnAdLoaded() {
    engine::Log::Info("HandleAdLoaded event received");
}

void AdManager::HandleOnAdFailedToLoad(const std::string& message) {
    // A failure is only logged, and the failed ad stays in place until LoadInterstitialAd() or
    // Renew() is called.
    engine::Log::Info("HandleFailedToReceiveAd event received with message: " + message);
}

void AdManager::HandleOnAdOpened() {
    engine::Log::Info("HandleAdOpened event received");
}

void AdManager::HandleOnAdClosed() {
    Renew();
    engine::Log::Info("HandleAdClosed event received");
}

void AdManager::HandleOnAdLeavingApplication() {
    Renew();
    engine::Log::Info("HandleAdLeavingApplication event received");
}

}  // namespace game
