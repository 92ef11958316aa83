/*
 * Drives the advertisement manager against the engine's ad client, from the first load through
 * showing and closing to the replacement. The fixture shortens the load delay before Start fetches
 * the manager and runs the frame that requests the first load. The tests then alternate manager
 * calls with frames, since loading needs time to finish, and read the outcome from the client's
 * counters and the log.
 */
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/platform/AdClient.h"

using namespace game;
using engine::AdClient;

class Ads : public GameTest {
protected:
    Ads() : client(AdClient::Of(*app)) { client.SetLoadDelay(0.05); }
    AdManager& Start() {
        AdManager* m = AdManager::Instance();
        app->StepFrame();  // first frame: the first advertisement is asked for
        return *m;
    }
    AdClient& client;
};

TEST_F(Ads, AFailedFirstLoadIsLoggedAndShowingDoesNothing) {
    // Must be set before Start, whose frame already sends the first request.
    client.SetFailure("no fill");
    AdManager& m = Start();
    app->RunFrames(10);
    EXPECT_TRUE(
        engine::Log::Contains("HandleFailedToReceiveAd event received with message: no fill"));
    m.ShowInterstitialAd();
    app->RunFrames(2);
    EXPECT_EQ(client.adsShown(), 0);
    EXPECT_EQ(client.loadsRequested(), 1) << "a failed load is not retried";
}

TEST_F(Ads, ShowCloseAndRenewForTheWholeRun) {
    AdManager& m = Start();
    EXPECT_TRUE(client.initialized());
    m.ShowInterstitialAd();  // still loading: dropped
    app->RunFrames(10);
    EXPECT_EQ(client.adsShown(), 0);
    EXPECT_TRUE(engine::Log::Contains("HandleAdLoaded event received"));

    for (int round = 1; round <= 2; ++round) {
        // Kept so that the closed advertisement can be compared with its replacement and its final
        // state read.
        auto before = m.m_interstitialAd;
        m.ShowInterstitialAd();
        app->RunFrames(2);
        EXPECT_EQ(client.adsShown(), round);
        EXPECT_TRUE(client.overlay().visible());
        EXPECT_TRUE(engine::Log::Contains("HandleAdOpened event received"));
        client.overlay().Close();
        app->RunFrames(10);
        EXPECT_EQ(engine::Log::Count("HandleAdClosed event received"), static_cast<size_t>(round));
        EXPECT_NE(m.m_interstitialAd, before) << "a closed advertisement is replaced";
        EXPECT_EQ(before->state(), engine::InterstitialAd::State::Destroyed);
        EXPECT_TRUE(m.m_interstitialAd->IsLoaded());
    }
    // One load from the first frame and one after each of the two closings.
    EXPECT_EQ(client.loadsRequested(), 3);
}

TEST_F(Ads, TheManagerSurvivesSceneLoads) {
    AdManager& m = Start();
    app->AddScene("Other", [](engine::Scene&) {});
    app->LoadScene(0);
    app->StepFrame();
    EXPECT_EQ(AdManager::Instance(), &m);
}
