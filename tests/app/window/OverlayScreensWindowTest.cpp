// The platform's screens as a player sees them in the window: achievements by title with a
// locked or unlocked mark, an empty leaderboard saying why, the stand-in advertisement's words
// inside its buttons.
#include <gtest/gtest.h>

#include "WindowTest.h"
#include "engine/platform/AdClient.h"
#include "engine/platform/GameServices.h"
#include "engine/ui/OverlayLayout.h"
#include "game/core/AdManager.h"
#include "game/core/GPGSIds.h"

namespace tests::window {
namespace {

class OverlayScreens : public WindowTest {
protected:
    void OpenMenu() {
        Open();
        app().LoadScene(0);
        ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == "Menu"; }, 600));
        Run(5);
    }
    // Every button's label keeps inside it: beside the button, left and right, the panel's
    // cream shows, never a glyph.
    void ExpectLabelsInsideTheirButtons() {
        for (const auto& b : win_->renderer().overlays().buttons()) {
            const int y = int((b.y0 + b.y1) * 0.5f);
            for (int x : {int(b.x0) - 14, int(b.x0) - 6, int(b.x1) + 6, int(b.x1) + 14}) {
                Rgb c = Pixel(x, y);
                EXPECT_TRUE(c[0] > 235 && c[1] > 230 && c[2] > 215)
                    << b.label << " runs out of its button: " << Describe(c) << " at " << x;
            }
        }
    }
};

TEST_F(OverlayScreens, AchievementsShowTitlesAndMarksAndTheLeaderboardSaysHowToGetOnIt) {
    OpenMenu();
    engine::GameServices& services = engine::GameServices::Of(app());
    services.ReportProgress(game::GPGSIds::achievement_one_shot_one_kill(), 100.0);
    Run(2);
    services.ShowAchievementsUI();
    Run(2);
    KeepScreenshot("achievements");
    ASSERT_EQ(services.overlay().entries().size(), 3u);
    EXPECT_EQ(services.overlay().entries()[0].title, "One shot, one win");
    // The unlocked row's mark is gold, the locked one's grey.
    const engine::OverlayLayout layout = engine::OverlayLayout::For(services.overlay(), 1280, 720);
    auto markColour = [&](int row) {
        // The rows start 104 below the panel's top, 88 high; the mark 40 in from its left.
        const float x = layout.panel.x + 72.0f;
        const float y = (720.0f - layout.panel.max().y) + 104.0f + 88.0f * float(row) + 44.0f;
        Rgb sum{0, 0, 0};
        for (int dx = -8; dx <= 8; dx += 4)
            for (int dy = -8; dy <= 8; dy += 4) {
                Rgb c = Pixel(int(x) + dx, int(y) + dy);
                for (int k = 0; k < 3; ++k) sum[k] += c[k];
            }
        for (int& v : sum) v /= 25;
        return sum;
    };
    Rgb unlocked = markColour(0), locked = markColour(1);
    EXPECT_TRUE(unlocked[0] > 180 && unlocked[1] > 120 && unlocked[2] < 120) << Describe(unlocked);
    EXPECT_LT(std::abs(locked[0] - locked[2]), 40) << "a grey lock: " << Describe(locked);
    ExpectLabelsInsideTheirButtons();

    services.ShowLeaderboardUI();
    Run(2);
    KeepScreenshot("leaderboard-empty");
    EXPECT_EQ(services.overlay().lines(),
              (std::vector<std::string>{"Finish every level to post your score"}));
}

TEST_F(OverlayScreens, TheStandInAdvertisementsWordsStayInsideItsButtons) {
    OpenMenu();
    game::AdManager* ads = game::AdManager::Instance();
    ASSERT_TRUE(
        RunUntil([&] { return ads->m_interstitialAd && ads->m_interstitialAd->IsLoaded(); }, 300));
    ads->m_interstitialAd->Show();
    Run(3);
    ASSERT_TRUE(engine::AdClient::Of(app()).overlay().visible());
    KeepScreenshot("advertisement");
    ASSERT_EQ(win_->renderer().overlays().buttons().size(), 2u);
    ExpectLabelsInsideTheirButtons();
}

}  // namespace
}  // namespace tests::window
