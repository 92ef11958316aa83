/*
 * Plays the life of an interstitial on this machine, with an overlay standing in for the
 * advertisement. BeginLoad puts a load in `loads_`; ReadInput moves each due load to Loaded or
 * Failed and queues its event in `posted_`, then raises what is queued there. Show opens the
 * overlay, whose callbacks queue the closing and leaving events in the same way. An ad's state
 * therefore changes first and its handlers hear of it later. Both queues and `showing_` hold weak
 * pointers, so dropping an ad cancels whatever was still to come for it.
 */
#include "engine/platform/AdClient.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"

namespace engine {

AdClient& AdClient::Of(App& app) {
    if (auto* client = app.GetSystem<AdClient>()) return *client;
    return app.AddSystem<AdClient>(app.services().appName());
}

AdClient::AdClient(const std::string& appName) {
    const std::string loadSeconds = AppServices::EnvironmentName(appName, "ADS_LOAD_SECONDS");
    const std::string failMessage = AppServices::EnvironmentName(appName, "ADS_FAIL_MESSAGE");
    if (const char* env = std::getenv(loadSeconds.c_str()); env && *env) {
        char* end = nullptr;
        double v = std::strtod(env, &end);
        // The whole text has to be a number: "2.5" is taken, while "2s" stops at the "s", is
        // logged and leaves the default delay.
        if (end && *end == '\0') {
            SetLoadDelay(v);
        } else {
            Log::Warning(loadSeconds + " is not a number: " + env);
        }
    }
    if (const char* env = std::getenv(failMessage.c_str()); env && *env) failure_ = env;
}

void AdClient::Initialize(std::string appId) {
    appId_ = std::move(appId);
    initialized_ = true;
    Log::Info("Advertising client initialized for application " + appId_);
}

std::shared_ptr<InterstitialAd> AdClient::CreateInterstitial(std::string adUnitId) {
    // The ad has to be owned by a shared_ptr, because BeginLoad, Show and Post take
    // weak_from_this().
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(adUnitId)));
}

void AdClient::SetLoadDelay(double realSeconds) {
    if (!std::isfinite(realSeconds) || realSeconds < 0.0) {
        Log::Warning("Advertising client: load delay must be zero or more seconds");
        return;
    }
    loadDelay_ = realSeconds;
}

void AdClient::BeginLoad(InterstitialAd& ad) {
    ++loadsRequested_;
    ad.state_ = InterstitialAd::State::Loading;
    // A new ticket for each load makes an earlier load of the same ad stale: its entry no longer
    // matches and ReadInput drops it.
    ad.loadTicket_ = nextTicket_++;
    // The outcome is settled here, so a later SetFailure does not touch this load. The two checks
    // below override the set message, and even those failures wait out the delay.
    std::string failure = failure_;
    if (!initialized_)
        failure = "the advertising client is not initialized";
    else if (ad.adUnitId().empty())
        failure = "no ad unit identifier";
    double now = App::Current().time().realTime;
    loads_.push_back({ad.weak_from_this(), ad.loadTicket_, now + loadDelay_, std::move(failure)});
}

void AdClient::Show(InterstitialAd& ad) {
    if (overlay_.visible()) return;  // one advertisement at a time
    ad.state_ = InterstitialAd::State::Showing;
    ++adsShown_;
    showing_ = ad.weak_from_this();
    std::weak_ptr<InterstitialAd> weak = showing_;
    overlay_.Open(kOverlayTitle,
                  // Words for the player; the unit's identifier is no business of theirs.
                  {"An advertisement would show here.", "Close it to play on."},
                  [this, weak] {
                      auto a = weak.lock();
                      // Closing counts only while the ad exists and is still Showing, so it cannot
                      // raise OnAdClosed twice for one showing.
                      if (!a || a->state_ != InterstitialAd::State::Showing) return;
                      a->state_ = InterstitialAd::State::Closed;
                      showing_.reset();
                      Post(*a, [](InterstitialAd& x) { x.OnAdClosed.Invoke(); });
                  },
                  {{kVisitLabel, [this, weak] {
                        if (auto a = weak.lock(); a && a->state_ == InterstitialAd::State::Showing)
                            Post(*a, [](InterstitialAd& x) { x.OnAdLeavingApplication.Invoke(); });
                    }}});
    Post(ad, [](InterstitialAd& x) { x.OnAdOpening.Invoke(); });
}

void AdClient::TakeDown(InterstitialAd& ad) {
    // Another ad may be the one on screen; its overlay must stay up.
    if (showing_.lock().get() != &ad) return;
    showing_.reset();
    overlay_.Hide();
}

void AdClient::Post(InterstitialAd& ad, Raise raise) {
    posted_.push_back({ad.weak_from_this(), std::move(raise)});
}

void AdClient::ReadInput() {
    const double now = App::Current().time().realTime;
    // Loads that are due turn into events, queued behind the ones already posted.
    for (auto it = loads_.begin(); it != loads_.end();) {
        auto ad = it->ad.lock();
        // An entry is dropped when its ad is gone, was loaded again or has left Loading for
        // another reason.
        if (!ad || ad->loadTicket_ != it->ticket || ad->state_ != InterstitialAd::State::Loading) {
            it = loads_.erase(it);
            continue;
        }
        // The small margin absorbs rounding in the clock: a load due at 1.0 is ready at
        // 0.9999999999 rather than a frame later.
        if (now + 1e-9 < it->readyAt) {
            ++it;
            continue;
        }
        if (it->failure.empty()) {
            ad->state_ = InterstitialAd::State::Loaded;
            Post(*ad, [](InterstitialAd& x) { x.OnAdLoaded.Invoke(); });
        } else {
            ad->state_ = InterstitialAd::State::Failed;
            Post(*ad, [message = it->failure](InterstitialAd& x) {
                x.OnAdFailedToLoad.Invoke(message);
            });
        }
        it = loads_.erase(it);
    }
    // Handlers may post more (a renewal loads a new ad); those wait for the next frame.
    std::vector<Posted> batch;
    batch.swap(posted_);
    // `posted_` can grow during this loop without disturbing it, since the loop walks its own
    // vector.
    for (auto& p : batch) {
        auto ad = p.ad.lock();
        // The locked pointer keeps the ad alive while its handlers run, even if one of them lets
        // go of the last other owner. Events queued before an ad was destroyed are discarded.
        if (!ad || ad->state_ == InterstitialAd::State::Destroyed) continue;
        Guarded("interstitial " + ad->adUnitId(), [&] { p.raise(*ad); });
    }
}

}  // namespace engine
