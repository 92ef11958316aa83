#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/platform/AdRequest.h"

namespace engine {

// A full-screen advertisement of one ad unit, from the local advertising client (AdClient).
// Loading is asynchronous; every event is raised on the main thread at a frame boundary, and
// none is raised once the object has been destroyed.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    enum class State { Created, Loading, Loaded, Failed, Showing, Closed, Destroyed };

    // An interstitial on the current app's advertising client.
    static std::shared_ptr<InterstitialAd> Create(std::string adUnitId);

    Event<> OnAdLoaded;
    Event<std::string> OnAdFailedToLoad;  // the client's message
    Event<> OnAdOpening;
    Event<> OnAdClosed;
    Event<> OnAdLeavingApplication;  // the player followed the advertisement

    // Ends in OnAdLoaded or OnAdFailedToLoad. Ignored while loading, loaded or shown.
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return state_ == State::Loaded; }
    // Shows the advertisement as a full-screen overlay when it has loaded; otherwise nothing.
    void Show();
    // No event is raised after this, and an overlay it shows is taken down.
    void Destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    State state() const { return state_; }

private:
    friend class AdClient;
    explicit InterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

    std::string adUnitId_;
    State state_ = State::Created;
    uint64_t loadTicket_ = 0;  // tells a current load from an abandoned one
};

}  // namespace engine
