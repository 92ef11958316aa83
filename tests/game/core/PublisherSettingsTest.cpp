/*
 * Loads the game's config.json through the publisher schema and checks that its identifiers and
 * addresses are filled in, then checks that an environment variable overrides the file's value
 * after a reload.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/ContentFolder.h"
#include "game/core/AppName.h"
#include "game/core/GPGSIds.h"
#include "game/core/PublisherSettings.h"

using engine::Log;
using engine::LogLevel;
using engine::PublisherConfig;
using game::PublisherSettings;

TEST(PublisherSettings, TheShippedFileNamesEveryIdentifierAndAddress) {
    Log::SetEcho(false);
    // The log capture is shared, so it is emptied first; otherwise an earlier test's message could
    // fail the two checks after the load.
    Log::ClearCapture();
    auto file = engine::ContentFolder::Path(game::kAppName) / "config.json";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    PublisherConfig c = PublisherConfig::Load(file, PublisherSettings::Schema());
    EXPECT_FALSE(Log::Contains(LogLevel::Warning, "Publisher settings"));
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "Publisher settings"));

    EXPECT_EQ(c.serverBaseAddress, "http://127.0.0.1:8080");
    for (const std::string* v :
         {&c.ads.appId, &c.ads.interstitialAdUnitId, &c.ads.interstitialAdUnitIdOld,
          &c.ads.interstitialTestAdUnitId, &c.ads.bannerAdUnitId})
        EXPECT_FALSE(v->empty());
    // The count catches an entry that Names() does not list, and the loop catches a listed name
    // without a value.
    ASSERT_EQ(c.gameServiceIds.size(), 8u);
    for (const auto& name : game::GPGSIds::Names())
        EXPECT_FALSE(c.GameServiceId(name).empty()) << name;
    ASSERT_EQ(c.storeAddresses.size(), 4u);
    for (const auto& name : PublisherSettings::PromotedGames())
        EXPECT_TRUE(c.StoreAddress(name).starts_with("https://")) << name;
    // The two achievements of the level controller are distinct identifiers.
    EXPECT_NE(c.GameServiceId("achievement_reached_maximum_score"),
              c.GameServiceId("achievement_one_shot_one_kill"));
}

TEST(PublisherSettings, TheGameReadsItsOwnEnvironmentVariables) {
    Log::SetEcho(false);
    ::setenv("TOPPLE_GS_ACHIEVEMENT_SNIPER", "sniper-from-env", 1);
    // The new variable is picked up by a reload, so one follows each change of the environment.
    PublisherSettings::Reload();
    EXPECT_EQ(game::GPGSIds::achievement_sniper(), "sniper-from-env");
    ::unsetenv("TOPPLE_GS_ACHIEVEMENT_SNIPER");
    // This second reload also keeps the override from leaking into later tests of the same
    // process.
    PublisherSettings::Reload();
    EXPECT_NE(game::GPGSIds::achievement_sniper(), "sniper-from-env");
    EXPECT_FALSE(game::GPGSIds::achievement_sniper().empty());
}
