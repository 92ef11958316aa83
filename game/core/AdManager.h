#pragma once
#include <memory>
#include <string>

#include "engine/platform/AdRequest.h"
#include "engine/platform/InterstitialAd.h"
#include "game/core/MonoManager.h"

namespace game {

// Keeps one interstitial advertisement loaded and shows it when asked; after it is closed, a
// fresh one replaces it.
class AdManager : public MonoManager<AdManager> {
public:
    static constexpr const char* kClassName = "AdManager";

    // Identifiers of the publisher's advertising account (publisher settings).
    static const std::string& INTERSTITIAL_AD_UNIT_KEY();
    static const std::string& INTERSTITIAL_AD_UNIT_KEY_OLD();
    static const std::string& INTERSTITIAL_TEST_AD_UNIT_KEY();
    static const std::string& APP_ID();

    bool m_dontDestroyOnLoad = true;
    std::shared_ptr<engine::InterstitialAd> m_interstitialAd;

    void ShowInterstitialAd();
    void LoadInterstitialAd();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

    // A copy is a new manager with no advertisement of its own yet.
    AdManager() = default;
    AdManager(const AdManager& other)
        : MonoManager(other), m_dontDestroyOnLoad(other.m_dontDestroyOnLoad) {}

private:
    std::shared_ptr<engine::InterstitialAd> PrepareInterstitialAd();
    engine::AdRequest PrepareAdRequest() const { return engine::AdRequest::Default(); }
    void Subscribe(engine::InterstitialAd& ad);
    void LoadInterstitialAd(engine::InterstitialAd& ad, const engine::AdRequest& request);
    void ShowInterstitialAd(engine::InterstitialAd& ad);
    void Renew();
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
};

}  // namespace game
