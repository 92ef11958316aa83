#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/platform/InterstitialAd.h"
#include "engine/platform/Overlay.h"

namespace engine {

// The local advertising client. An interstitial "loads" for a set time of real time (so loading
// goes on while the game is paused), then succeeds, or fails with a set message. Events are
// queued and raised in this system's ReadInput() turn, on the main thread.
//
// Environment, read when the client is made (NAME is the app's, see AppServices):
// NAME_ADS_LOAD_SECONDS (default 1), NAME_ADS_FAIL_MESSAGE (when set, every load fails with it).
class AdClient : public AppSystem {
public:
    static constexpr double kDefaultLoadSeconds = 1.0;
    static constexpr const char* kOverlayTitle = "Advertisement";
    static constexpr const char* kVisitLabel = "Visit advertiser";

    static AdClient& Of(App& app);
    explicit AdClient(const std::string& appName);

    void Initialize(std::string appId);
    bool initialized() const { return initialized_; }
    const std::string& appId() const { return appId_; }

    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string adUnitId);

    void SetLoadDelay(double realSeconds);
    double loadDelay() const { return loadDelay_; }
    // Loads started from now on fail with this message; "" makes them succeed again.
    void SetFailure(std::string message) { failure_ = std::move(message); }
    const std::string& failure() const { return failure_; }

    Overlay& overlay() { return overlay_; }
    int loadsRequested() const { return loadsRequested_; }
    int adsShown() const { return adsShown_; }

    void ReadInput() override;

private:
    friend class InterstitialAd;
    using Raise = std::function<void(InterstitialAd&)>;
    struct PendingLoad {
        std::weak_ptr<InterstitialAd> ad;
        uint64_t ticket;
        double readyAt;
        std::string failure;
    };
    struct Posted {
        std::weak_ptr<InterstitialAd> ad;
        Raise raise;
    };
    void BeginLoad(InterstitialAd& ad);
    void Show(InterstitialAd& ad);
    void TakeDown(InterstitialAd& ad);
    void Post(InterstitialAd& ad, Raise raise);

    bool initialized_ = false;
    std::string appId_;
    double loadDelay_ = kDefaultLoadSeconds;
    std::string failure_;
    std::vector<PendingLoad> loads_;
    std::vector<Posted> posted_;
    std::weak_ptr<InterstitialAd> showing_;
    Overlay overlay_;
    uint64_t nextTicket_ = 1;
    int loadsRequested_ = 0;
    int adsShown_ = 0;
};

}  // namespace engine
