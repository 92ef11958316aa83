/*
 * Checks how a level result becomes stored settings. ProgressService builds its keys from the
 * level's name: the bare name marks an unlocked level, and the suffixes "score" and "star" hold
 * the results. The tests write through SetLevelProgress and read back through the getters or
 * straight from the app's settings. The constants table is pinned here as well.
 */
#include <gtest/gtest.h>

#include "GameTest.h"
#include "game/core/Constants.h"
#include "game/core/ProgressService.h"
#include "game/core/Tags.h"

using namespace game;

using Progress = GameTest;

TEST_F(Progress, AWinUnlocksThisAndTheNextLevelAndKeepsTheBestScore) {
    engine::Settings& s = app->settings();
    EXPECT_EQ(ProgressService::GetLevelScore("Level1"), 0);
    EXPECT_EQ(ProgressService::GetLevelStar("Level1"), 0);
    EXPECT_FALSE(s.HasKey("Level1"));

    ProgressService::SetLevelProgress("Level7", 900, 0);
    EXPECT_EQ(s.GetInt("Level7"), 1);
    EXPECT_EQ(s.GetInt("Level8"), 1);
    EXPECT_EQ(s.GetInt("Level7score"), 900);
    EXPECT_FALSE(s.HasKey("Level7star")) << "a star count of 0 is never stored";

    // A lower score, 600 after 900, changes nothing; 1200 then replaces it.
    ProgressService::SetLevelProgress("Level7", 600, 0);
    EXPECT_EQ(ProgressService::GetLevelScore("Level7"), 900);
    ProgressService::SetLevelProgress("Level7", 1200, 2);
    EXPECT_EQ(ProgressService::GetLevelScore("Level7"), 1200);
    EXPECT_EQ(ProgressService::GetLevelStar("Level7"), 2);

    // Reading just the first digit of 12 would unlock Level2, which the last check rules out.
    ProgressService::SetLevelProgress("Level12", 42, 0);
    EXPECT_EQ(s.GetInt("Level13"), 1) << "the whole number after the name is read";
    EXPECT_FALSE(s.HasKey("Level2"));
}

// "Level3b" must not be read as 3, which would unlock Level4, and "Level" must not count as 0,
// which would unlock Level1.
TEST_F(Progress, NamesWithoutALevelNumberStoreNothing) {
    for (const char* name : {"Menu", "Level", "Levelx", "Level3b", "Build Scene", ""}) {
        ProgressService::SetLevelProgress(name, 500, 0);
        EXPECT_EQ(app->settings().GetInt(std::string(name) + "score"), 0) << name;
    }
    EXPECT_FALSE(app->settings().HasKey("Level1"));
    EXPECT_FALSE(app->settings().HasKey("Level4"));
}

// EXPECT_STREQ compares the text of the keys; EXPECT_EQ on character pointers would compare
// addresses.
TEST(ConstantsTable, ValuesAreThoseTheGameIsTunedFor) {
    EXPECT_EQ(Constants::EPSILON, 0.0001f);
    EXPECT_EQ(Constants::LEVEL_WIN_PERCENTAGE, 0.4f);
    EXPECT_EQ(Constants::MENU_INDEX, 1);
    EXPECT_EQ(Constants::LEVEL_SELECT_INDEX, 2);
    EXPECT_EQ(Constants::FIRST_LEVEL_INDEX, 3);
    EXPECT_EQ(Constants::LIVE_COUNT, 5);
    EXPECT_EQ(Constants::SCORE_MULTIPLIER, 42);
    EXPECT_EQ(Constants::REMAINING_LIVE_MULTIPLIER, 1000);
    EXPECT_EQ(Constants::INTERSTITIAL_AD_PERIOD, 4);
    EXPECT_EQ(Constants::LEVEL_FAIL_TOLERANCE_TIMER, 5);
    EXPECT_EQ(Constants::SPEED_INCREMENT_PER_FRAME, 50.0f);
    EXPECT_EQ(Constants::MAX_SPEED, 2250);
    EXPECT_STREQ(Constants::UNLOCKED_LEVEL_COUNT_KEY, "unlockedLevelCount");
    EXPECT_STREQ(tags::kBallCollecter, "BallCollecter");
    EXPECT_STREQ(Constants::ANALOG_TOGGLE, "AnalogToggle");
    EXPECT_STREQ(Constants::JOYSTICK_TOGGLE, "JoystickToggle");
}
