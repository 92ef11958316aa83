#pragma once
#include <memory>

#include "engine/platform/InterstitialAd.h"

namespace game {

// Wraps an interstitial: logs its five events like the ad manager does, and destroys the
// advertisement when it is closed (without replacing it).
class InterstitialAdController {
public:
    explicit InterstitialAdController(std::shared_ptr<engine::InterstitialAd> ad);
    const std::shared_ptr<engine::InterstitialAd>& Ad() const { return ad_; }

private:
    std::shared_ptr<engine::InterstitialAd> ad_;
};

}  // namespace game
