/*
 * Drives interstitial advertisements through loading, showing, closing, renewing and destroying,
 * and compares the events they raise with an expected list. A test creates an InterstitialAd,
 * subscribes Record to it and calls LoadAd, then runs enough frames for the client's load delay to
 * pass before calling Show. Events arrive during a frame and not inside the call that causes them,
 * so a frame has to run before the list is compared. Renewer adds the cycle in which the end of
 * one showing destroys the object and loads its successor.
 */
#include <memory>
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "engine/platform/AdClient.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/PlatformOverlays.h"

using namespace engine;

namespace {

// Writes every event of an interstitial into a shared list.
void Record(InterstitialAd& ad, std::shared_ptr<std::vector<std::string>> events) {
    // The handlers hold the list by shared pointer, so it lives as long as an advertisement that
    // may still write to it.
    ad.OnAdLoaded += [events] { events->push_back("loaded"); };
    ad.OnAdFailedToLoad += [events](std::string m) { events->push_back("failed:" + m); };
    ad.OnAdOpening += [events] { events->push_back("opening"); };
    ad.OnAdClosed += [events] { events->push_back("closed"); };
    ad.OnAdLeavingApplication += [events] { events->push_back("leaving"); };
}

using Events = std::vector<std::string>;

// The client reference belongs to the app that exists at construction and cannot be pointed
// elsewhere, so a test that calls Restart() fetches a client of its own from the new app.
class AdClientTest : public PlatformTest {
protected:
    AdClientTest() : client(AdClient::Of(*app)) {
        client.Initialize("local-ads-app-test");
        // At 60 frames a second the delay is 30 frames, which is why the tests below run 31 or
        // more before they expect a loaded advertisement.
        client.SetLoadDelay(0.5);
    }
    AdClient& client;
    std::shared_ptr<Events> events = std::make_shared<Events>();
};

// Keeps one interstitial loaded and replaces it after each showing, like the game's ad manager.
struct Renewer {
    std::shared_ptr<InterstitialAd> ad;
    std::shared_ptr<Events> events;
    int renewals = 0;

    void Prepare() {
        ad = InterstitialAd::Create("unit-1");
        Record(*ad, events);
        // Both handlers keep a plain pointer to this Renewer, so it must stay at the same address
        // while its advertisement can still raise events.
        ad->OnAdClosed += [this] { Renew(); };
        ad->OnAdLeavingApplication += [this] { Renew(); };
        ad->LoadAd(AdRequest::Default());
    }
    void Renew() {
        ++renewals;
        // The old object is destroyed first because Prepare() overwrites ad, after which it could
        // no longer be reached from here.
        ad->Destroy();
        Prepare();
    }
};

}  // namespace

TEST_F(AdClientTest, ALoadEndsAfterTheDelayInRealTimeEvenWhileTheGameIsPaused) {
    auto ad = InterstitialAd::Create("unit-1");
    Record(*ad, events);
    ad->LoadAd(AdRequest::Default());
    EXPECT_EQ(ad->state(), InterstitialAd::State::Loading);
    // A delay counted in scaled time would stand still from here on, and the load would never end.
    app->time().timeScale = 0.0f;

    app->RunFrames(29);  // 29/60 s of the 0.5 s
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_TRUE(events->empty());
    // Brings the total to 31 frames, one more than the 30 that make up the delay.
    app->RunFrames(2);
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(*events, (Events{"loaded"}));
}

TEST_F(AdClientTest, AFailedLoadCarriesTheMessageAndLeavesNothingToShow) {
    client.SetFailure("No fill");
    auto ad = InterstitialAd::Create("unit-1");
    Record(*ad, events);
    ad->LoadAd(AdRequest::Default());
    app->RunFrames(40);
    EXPECT_EQ(*events, (Events{"failed:No fill"}));
    EXPECT_FALSE(ad->IsLoaded());

    // Showing after a failed load must open no overlay, count no showing and start no new load;
    // the unchanged event list confirms the last.
    ad->Show();
    app->RunFrames(5);
    EXPECT_FALSE(client.overlay().visible());
    EXPECT_EQ(client.adsShown(), 0);
    EXPECT_EQ(*events, (Events{"failed:No fill"})) << "nothing is retried";

    // Once the failure is lifted, a new load of the same object succeeds.
    client.SetFailure("");
    ad->LoadAd(AdRequest::Default());
    app->RunFrames(40);
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(AdClientTest, LoadFailsWithAReasonWhenTheClientIsNotReady) {
    struct Case {
        bool initialize;
        const char* unit;
        const char* expected;
    };
    // Each case leaves out one condition and meets the other, so the expected message can come
    // from one check alone.
    for (const Case& c : {Case{false, "unit-1", "failed:the advertising client is not initialized"},
                          Case{true, "", "failed:no ad unit identifier"}}) {
        // The fixture's constructor has already initialized its client, so the uninitialized case
        // needs a new app.
        Restart();
        AdClient& fresh = AdClient::Of(*app);
        fresh.SetLoadDelay(0.0);
        if (c.initialize) fresh.Initialize("app");
        auto seen = std::make_shared<Events>();
        auto ad = InterstitialAd::Create(c.unit);
        Record(*ad, seen);
        ad->LoadAd(AdRequest::Default());
        app->RunFrames(2);
        EXPECT_EQ(*seen, (Events{c.expected}));
    }
}

TEST_F(AdClientTest, ShowOpensAFullScreenOverlayAndClosingItRaisesClosed) {
    auto ad = InterstitialAd::Create("unit-1");
    Record(*ad, events);
    ad->LoadAd(AdRequest::Default());
    app->RunFrames(31);
    ASSERT_TRUE(ad->IsLoaded());

    ad->Show();
    EXPECT_TRUE(client.overlay().visible());
    EXPECT_EQ(client.overlay().title(), "Advertisement");
    EXPECT_EQ(client.overlay().buttons(), (std::vector<std::string>{"Visit advertiser", "Close"}));
    EXPECT_EQ(ad->state(), InterstitialAd::State::Showing);
    EXPECT_EQ(*events, (Events{"loaded"})) << "events wait for the frame boundary";
    app->StepFrame();
    EXPECT_EQ(*events, (Events{"loaded", "opening"}));

    // The overlay is closed from outside here, without pressing its Close button, and the
    // advertisement must still raise closed.
    EXPECT_TRUE(PlatformOverlays::CloseTop(*app));
    EXPECT_FALSE(client.overlay().visible());
    app->StepFrame();
    EXPECT_EQ(*events, (Events{"loaded", "opening", "closed"}));
    EXPECT_FALSE(ad->IsLoaded()) << "a shown advertisement is used up";
    client.overlay().Close();
    app->StepFrame();
    EXPECT_EQ(events->size(), 3u) << "closing twice raises nothing more";
}

TEST_F(AdClientTest, RenewingAfterEachCloseKeepsAnAdvertisementReadyCycleAfterCycle) {
    Renewer r{nullptr, events};
    r.Prepare();
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        app->RunFrames(31);
        ASSERT_TRUE(r.ad->IsLoaded());
        // Holds on to the shown object, because the renewal puts a different one into r.ad and the
        // checks below compare the two.
        auto shown = r.ad;
        shown->Show();
        app->StepFrame();
        client.overlay().Press("Close");
        app->StepFrame();  // closed is raised here; the renewal loads a fresh object
        EXPECT_EQ(r.renewals, cycle);
        EXPECT_EQ(shown->state(), InterstitialAd::State::Destroyed);
        EXPECT_NE(r.ad, shown);
        EXPECT_EQ(r.ad->state(), InterstitialAd::State::Loading);
    }
    EXPECT_EQ(client.adsShown(), 3);
    // Prepare() ran once before the loop and once after each of the three closings, which makes
    // four loads for three showings.
    EXPECT_EQ(client.loadsRequested(), 4);
    Events expected;
    // The fourth load is still under way at this point, so no further loaded follows the last
    // closed.
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), {"loaded", "opening", "closed"});
    EXPECT_EQ(*events, expected);
}

TEST_F(AdClientTest, FollowingTheAdvertisementRaisesLeavingAndARenewalTakesTheOverlayDown) {
    Renewer r{nullptr, events};
    r.Prepare();
    app->RunFrames(31);
    r.ad->Show();
    app->StepFrame();
    EXPECT_TRUE(client.overlay().Press("Visit advertiser"));
    // This frame raises leaving, whose handler calls Renew(); destroying the advertisement there
    // is what takes its overlay down.
    app->StepFrame();
    EXPECT_EQ(*events, (Events{"loaded", "opening", "leaving"}));
    EXPECT_EQ(r.renewals, 1);
    EXPECT_FALSE(client.overlay().visible()) << "the destroyed advertisement's overlay is gone";
    // Long enough for the renewed load of 30 frames, so the added loaded comes from the successor
    // and not from the destroyed object.
    app->RunFrames(40);
    EXPECT_EQ(*events, (Events{"loaded", "opening", "leaving", "loaded"}))
        << "no closed for a destroyed ad";
}

TEST_F(AdClientTest, ADestroyedInterstitialRaisesNothingMore) {
    auto ad = InterstitialAd::Create("unit-1");
    Record(*ad, events);
    ad->LoadAd(AdRequest::Default());
    app->RunFrames(10);
    // Destroyed after 10 of the 30 frames, with the load still pending. The 40 frames that follow
    // run well past its end, so a load that was not dropped would show up in the list.
    ad->Destroy();
    app->RunFrames(40);
    EXPECT_TRUE(events->empty());
    // Destruction is final, unlike a failed load: later calls on the object leave a warning and
    // have no other effect.
    ad->LoadAd(AdRequest::Default());
    ad->Show();
    app->RunFrames(40);
    EXPECT_TRUE(events->empty());
    EXPECT_FALSE(client.overlay().visible());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "after it was destroyed"));
}

TEST_F(AdClientTest, ShowBeforeTheLoadEndsDoesNothingAndRequestsNothing) {
    auto ad = InterstitialAd::Create("unit-1");
    Record(*ad, events);
    ad->LoadAd(AdRequest::Default());
    app->RunFrames(5);
    ad->Show();
    ad->LoadAd(AdRequest::Default());  // still loading: ignored
    EXPECT_FALSE(client.overlay().visible());
    EXPECT_EQ(client.loadsRequested(), 1);
    // Together with the 5 frames above this passes the end of the first load; a single loaded
    // shows that the second request was not queued behind it.
    app->RunFrames(30);
    EXPECT_EQ(*events, (Events{"loaded"}));
}

TEST_F(AdClientTest, TheAdvertisementLiesOverTheGameServicesScreens) {
    GameServices::Of(*app).ShowAchievementsUI();
    auto ad = InterstitialAd::Create("unit-1");
    ad->LoadAd(AdRequest::Default());
    app->RunFrames(31);
    ad->Show();
    // The list runs from the top down, so its first entry is the one that CloseTop() removes next.
    auto visible = PlatformOverlays::Visible(*app);
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[0]->title(), "Advertisement");
    EXPECT_EQ(visible[1]->title(), "Achievements");
    EXPECT_TRUE(PlatformOverlays::CloseTop(*app));
    EXPECT_EQ(PlatformOverlays::Visible(*app).front()->title(), "Achievements");
    EXPECT_TRUE(PlatformOverlays::CloseTop(*app));
    EXPECT_FALSE(PlatformOverlays::CloseTop(*app));
}

TEST_F(AdClientTest, TheEnvironmentSetsTheDelayAndAFailure) {
    // Both variables are set before the restart so that the new app's client finds them, and the
    // guards put the old values back when the test ends.
    ScopedEnv delay("TOPPLE_ADS_LOAD_SECONDS", "0");
    ScopedEnv fail("TOPPLE_ADS_FAIL_MESSAGE", "Network error");
    Restart();
    AdClient& fresh = AdClient::Of(*app);
    EXPECT_EQ(fresh.loadDelay(), 0.0);
    EXPECT_EQ(fresh.failure(), "Network error");
    fresh.Initialize("app");
    auto seen = std::make_shared<Events>();
    auto ad = InterstitialAd::Create("unit-1");
    Record(*ad, seen);
    ad->LoadAd(AdRequest::Default());
    // With a delay of zero a single frame is enough for the failure to be delivered.
    app->StepFrame();
    EXPECT_EQ(*seen, (Events{"failed:Network error"}));
}
