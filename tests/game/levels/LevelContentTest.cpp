/*
 * Checks the level and tuning files as content, first by reading them and then by simulating each
 * building untouched. The two reading tests clear the captured log and require it to stay empty,
 * so a value the reader complains about fails the test even if a default replaced it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "game/core/Constants.h"
#include "game/levels/LevelFile.h"
#include "game/levels/StabilityCheck.h"
#include "support/TempDir.h"

// The 25 level files as they ship.
namespace {

TEST(LevelContentTest, EveryLevelFileReadsCleanlyAndTheBuildingsGrow) {
    engine::Log::SetEcho(false);
    engine::Log::ClearCapture();
    // A set drops duplicates, so two levels sharing a name leave it smaller than LEVEL_COUNT.
    std::set<std::string> names;
    size_t first = 0, last = 0, firstBand = 0, lastBand = 0;
    for (int n = 1; n <= game::Constants::LEVEL_COUNT; ++n) {
        game::LevelData level = game::LevelFile::Read(game::LevelFile::PathOf(n));
        EXPECT_TRUE(level.readOk) << n;
        EXPECT_FALSE(level.name.empty()) << n;
        names.insert(level.name);
        size_t blocks = level.blocks.size();
        if (n == 1) first = blocks;
        if (n == game::Constants::LEVEL_COUNT) last = blocks;
        if (n <= 5) firstBand += blocks;
        if (n > 20) lastBand += blocks;
        if (n <= 5) {
            EXPECT_TRUE(blocks >= 10 && blocks <= 30) << n << ": " << blocks;
        }
        if (n > 20) {
            EXPECT_TRUE(blocks >= 150 && blocks <= 250) << n << ": " << blocks;
        }
    }
    EXPECT_EQ(names.size(), size_t(game::Constants::LEVEL_COUNT));  // each has its own name
    EXPECT_LT(first, last);
    // With 25 levels the ranges above already imply this: at most 5 × 30 × 4 = 600 against at
    // least 5 × 150 = 750.
    EXPECT_LT(firstBand * 4, lastBand);
    for (const auto& e : engine::Log::Captured())
        ADD_FAILURE() << "logged while reading the levels: " << e.text;
}

TEST(LevelContentTest, TheTuningFileReadsCleanly) {
    engine::Log::SetEcho(false);
    engine::Log::ClearCapture();
    game::LevelTuning t = game::LevelTuning::Load();
    EXPECT_TRUE(engine::Log::Captured().empty());
    // Full power (2250 for one 0.02 s step) must carry the ball far, a tap (50) barely.
    const float full = game::Constants::MAX_SPEED * 0.02f / t.ballMass;
    const float tap = game::Constants::SPEED_INCREMENT_PER_FRAME * 0.02f / t.ballMass;
    // Speed is force × time / mass, and the range on flat ground is speed² / g. 2250 × 0.02 = 45,
    // so passing 60 m needs over 24.3 m/s, a ball mass below about 1.85. The tap gives 1 / mass,
    // so the mass must also exceed 0.5.
    EXPECT_GT(full * full / 9.81f, 60.0f);  // range at 45 degrees, metres
    EXPECT_LT(tap, 2.0f);                   // metres per second
    for (const char* m : {"wood", "brick", "stone"}) EXPECT_EQ(t.materials.count(m), 1u) << m;
}

// Untouched for ten seconds of game time, no block of any level reaches the counting field.
TEST(LevelContentTest, EveryBuildingStandsForTenSeconds) {
    engine::Log::SetEcho(false);
    tests::support::TempDir dir;
    for (int n = 1; n <= game::Constants::LEVEL_COUNT; ++n) {
        game::StabilityResult r = game::StabilityCheck::Run(n, 10.0, dir.str());
        // A failed run can have an empty touched list, so it is tested before front() is read.
        EXPECT_TRUE(r.stood()) << "level " << n << ": "
                               << (r.touched.empty() ? std::string("no blocks")
                                                     : r.touched.front());
    }
}

}  // namespace
