// The congratulation and game-completion texts: where they start, how far they come down, and
// the total of all levels' best scores with its reports.
#include <optional>

#include "ClassicTest.h"
#include "engine/platform/GameServices.h"
#include "game/classic/CongratulateText.h"
#include "game/classic/GameCompletionText.h"
#include "game/core/GPGSIds.h"

namespace {

using game::score;

// The entity pointers are filled by the scene builder inside OpenTexts, so a test has to call it
// before touching them.
class TextsTest : public ClassicTest {
protected:
    void OpenTexts() {
        Open("Texts", [this](engine::Scene& scene) {
            congratulation = &scene.CreateEntity("CongratulateText");
            // Placed well away from the expected start, so the first test proves that the
            // component itself moves the text to (0.41, 1.4, 0).
            congratulation->transform().SetPosition({5.0f, 5.0f, 5.0f});
            congratulation->AddComponent<game::CongratulateText>();
            completion = &scene.CreateEntity("GameCompletionText");
            completion->AddComponent<game::GameCompletionText>();
        });
    }
    float Height(engine::Entity* e) const { return e->transform().position().y; }
    // Frames (1/50 s) until the text stops moving, at most three seconds.
    int FramesToStop(engine::Entity* e) {
        for (int frame = 1; frame <= 150; ++frame) {
            const float before = Height(e);
            app->StepFrame();
            // The frame that brings no change is not counted: 40 moves return 40, and a text that
            // never moves returns 0.
            if (Height(e) == before) return frame - 1;
        }
        // Still moving after 150 frames; -1 lies outside the range of each caller's EXPECT_NEAR.
        return -1;
    }
    // Searching backwards from position 0 can match only at the start of a line, so this is a
    // prefix test whose true or false adds 1 or 0.
    int TotalLogLines() const {
        int lines = 0;
        for (const auto& line : engine::Log::Captured())
            lines += line.text.rfind("Total score of all levels: ", 0) == 0;
        return lines;
    }

    engine::Entity* congratulation = nullptr;
    engine::Entity* completion = nullptr;
};

TEST_F(TextsTest, WithBothFlagsClearNeitherTextMovesFromItsPlace) {
    OpenTexts();
    // Two seconds, longer than either fall takes (about 40 and 55 frames), so a text that ignored
    // its flag would be caught away from its start.
    app->RunFrames(100);
    EXPECT_EQ(congratulation->transform().position(), engine::Vec3(0.41f, 1.4f, 0.0f));
    EXPECT_EQ(completion->transform().position(), engine::Vec3(0.31f, 1.4f, 0.0f));
    EXPECT_FALSE(app->settings().HasKey("totalScoreofAllTime"));
}

TEST_F(TextsTest, EachTextComesDownToItsFirstPlaceAtOrBelowItsMark) {
    OpenTexts();
    score::bolumBitti = true;
    const int congratulationFrames = FramesToStop(congratulation);
    // From 1.4 down to 1.0 at 0.5 / 50 = 0.01 a frame makes 40 frames. The tolerance of one allows
    // for float rounding, which can leave the height just above the mark and cost one more step.
    EXPECT_NEAR(congratulationFrames, 40, 1) << "0.4 units at 0.5 a second";
    EXPECT_LE(Height(congratulation), 1.0f);
    // The text may pass its mark, but by less than one step: it rests above 0.99 and at most at
    // 1.0.
    EXPECT_GT(Height(congratulation), 1.0f - 0.5f / 50.0f);
    EXPECT_FLOAT_EQ(Height(completion), 1.4f) << "only the won flag is up";

    score::bolumTamamenBitti = true;
    // 1.4 down to 0.85 is 0.55, or 55 steps of 0.01.
    EXPECT_NEAR(FramesToStop(completion), 55, 1);
    EXPECT_LE(Height(completion), 0.85f);
    EXPECT_GT(Height(completion), 0.85f - 0.5f / 50.0f);
}

// The second case fixes both ends of the range: 7 from level 0 and 40 from level 25 make 47, while
// the 900 of level 26 is left out.
TEST_F(TextsTest, TheTotalCountsLevelsZeroToTwentyFive) {
    struct Case {
        std::vector<std::pair<std::string, int>> stored;
        int total;
    } cases[] = {
        {{{"Level1score", 1000}, {"Level2score", 2500}}, 3500},
        {{{"Level0score", 7}, {"Level25score", 40}, {"Level26score", 900}}, 47},
        {{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        Start(1.0 / 50.0);
        // Without this, scores stored by an earlier case could enter the sum, such as the first
        // case's 3500.
        app->settings().DeleteAll();
        for (const auto& [key, value] : c.stored) app->settings().SetInt(key, value);
        OpenTexts();
        score::bolumTamamenBitti = true;
        app->StepFrame();
        EXPECT_EQ(app->settings().GetInt("totalScoreofAllTime"), c.total);
    }
}

TEST_F(TextsTest, TheTotalIsStoredLoggedAndReportedOncePerRiseOfTheFlag) {
    app->settings().SetInt("Level1score", 1000);
    OpenTexts();
    engine::GameServices& services = engine::GameServices::Of(*app);
    ASSERT_TRUE(services.IsSignedIn());
    score::bolumTamamenBitti = true;
    app->RunFrames(3);
    app->settings().SetInt("Level2score", 2500);  // a later change is not summed while it stays up
    app->RunFrames(30);
    EXPECT_EQ(TotalLogLines(), 1);
    EXPECT_EQ(app->settings().GetInt("totalScoreofAllTime"), 1000);
    EXPECT_EQ(services.BestScore(game::GPGSIds::leaderboard_top_scores()),
              std::optional<int64_t>(1000));
    EXPECT_TRUE(services.IsUnlocked(game::GPGSIds::achievement_finished_the_game()));

    score::bolumTamamenBitti = false;  // a new round
    // A frame has to run with the flag down; otherwise the two assignments would cancel out before
    // a frame could see the change.
    app->StepFrame();
    score::bolumTamamenBitti = true;
    app->RunFrames(3);
    EXPECT_EQ(TotalLogLines(), 2);
    // The new rise sums afresh, so the 2500 stored during the first one now counts: 1000 + 2500.
    EXPECT_EQ(app->settings().GetInt("totalScoreofAllTime"), 3500);
    EXPECT_EQ(services.BestScore(game::GPGSIds::leaderboard_top_scores()),
              std::optional<int64_t>(3500));
}

TEST_F(TextsTest, SignedOutTheTotalIsStoredAndNothingIsReported) {
    app->settings().SetInt("Level4score", 420);
    OpenTexts();
    engine::GameServices& services = engine::GameServices::Of(*app);
    services.SignOut();
    score::bolumTamamenBitti = true;
    app->RunFrames(3);
    EXPECT_EQ(app->settings().GetInt("totalScoreofAllTime"), 420);
    // Signed in again before the checks, so that they read a signed-in player's results and not
    // merely the signed-out state.
    services.SignIn("Player");
    EXPECT_FALSE(services.BestScore(game::GPGSIds::leaderboard_top_scores()).has_value());
    EXPECT_FALSE(services.IsUnlocked(game::GPGSIds::achievement_finished_the_game()));
}

}  // namespace
