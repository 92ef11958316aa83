/*
 * Covers where the publisher settings come from: the JSON file, environment variables that
 * override it, and built-in defaults for what is missing or unusable. Load reads a given file and
 * returns a separate value, while Current gives shared settings that Reload refreshes from the
 * content folder. The fixture supplies a temp folder for the files and an empty log capture for
 * the warnings.
 */
#include <string>

#include "PlatformTest.h"
#include "engine/platform/ContentFolder.h"
#include "engine/platform/PublisherConfig.h"

using namespace engine;

using PublisherConfigTest = PlatformTest;

TEST_F(PublisherConfigTest, TheShippedFileNamesEveryIdentifierAndAddress) {
    auto file = ContentFolder::Path() / "config.json";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    PublisherConfig c = PublisherConfig::Load(file);
    // A bad value falls back to a default and would still look filled in below, so the log has to
    // be checked as well to show that the file itself was accepted.
    EXPECT_FALSE(Log::Contains(LogLevel::Warning, "Publisher settings"));
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "Publisher settings"));

    EXPECT_EQ(c.serverBaseAddress, "http://127.0.0.1:8080");
    // The list holds pointers because an initializer list cannot hold references, and this avoids
    // copying the strings.
    for (const std::string* v :
         {&c.ads.appId, &c.ads.interstitialAdUnitId, &c.ads.interstitialAdUnitIdOld,
          &c.ads.interstitialTestAdUnitId, &c.ads.bannerAdUnitId})
        EXPECT_FALSE(v->empty());
    // The count and the loop complement each other: the loop asks for the known names, and the
    // count shows that the file brings no more entries than those expected.
    ASSERT_EQ(c.gameServiceIds.size(), 8u);
    for (const auto& name : PublisherConfig::GameServiceNames())
        EXPECT_FALSE(c.GameServiceId(name).empty()) << name;
    ASSERT_EQ(c.storeAddresses.size(), 4u);
    for (const auto& name : PublisherConfig::StoreNames())
        EXPECT_TRUE(c.StoreAddress(name).starts_with("https://")) << name;
    // The two achievements of the level controller are distinct identifiers.
    EXPECT_NE(c.GameServiceId("achievement_reached_maximum_score"),
              c.GameServiceId("achievement_one_shot_one_kill"));
}

TEST_F(PublisherConfigTest, EveryValueCanBeOverriddenFromTheEnvironment) {
    // The file sets only the server address. For that case the variable has to beat a value from
    // the file; for the others it has to beat a default.
    WriteFile(dir.path() / "config.json", R"({"server": {"baseAddress": "http://10.0.0.1:9000"}})");
    struct Case {
        const char* env;
        const char* value;
        // A plain function pointer is enough because the lambdas capture nothing, so each row can
        // carry its own way of reading the value it overrides.
        std::string (*read)(const PublisherConfig&);
    };
    const Case cases[] = {
        {"TOPPLE_ADS_APP_ID", "app-x", [](const PublisherConfig& c) { return c.ads.appId; }},
        {"TOPPLE_ADS_INTERSTITIAL_UNIT_ID", "unit-x",
         [](const PublisherConfig& c) { return c.ads.interstitialAdUnitId; }},
        {"TOPPLE_ADS_INTERSTITIAL_UNIT_ID_OLD", "old-x",
         [](const PublisherConfig& c) { return c.ads.interstitialAdUnitIdOld; }},
        {"TOPPLE_ADS_INTERSTITIAL_TEST_UNIT_ID", "test-x",
         [](const PublisherConfig& c) { return c.ads.interstitialTestAdUnitId; }},
        {"TOPPLE_ADS_BANNER_UNIT_ID", "banner-x",
         [](const PublisherConfig& c) { return c.ads.bannerAdUnitId; }},
        {"TOPPLE_GS_ACHIEVEMENT_SNIPER", "gs-x",
         [](const PublisherConfig& c) { return c.GameServiceId("achievement_sniper"); }},
        {"TOPPLE_GS_LEADERBOARD_TOP_SCORES", "lb-x",
         [](const PublisherConfig& c) { return c.GameServiceId("leaderboard_top_scores"); }},
        {"TOPPLE_STORE_PLIMO", "https://example.org/p",
         [](const PublisherConfig& c) { return c.StoreAddress("GetPlimo"); }},
        {"TOPPLE_SERVER_BASE_ADDRESS", "https://exchange.example.net:8443/",
         [](const PublisherConfig& c) { return c.serverBaseAddress; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        // The variable gets its old value back at the end of each round, so one override is in
        // force at a time.
        ScopedEnv env(c.env, c.value);
        std::string expected = c.value;
        if (expected.ends_with('/')) expected.pop_back();
        EXPECT_EQ(c.read(PublisherConfig::Load(dir.path() / "config.json")), expected);
    }
    // With the variables put back, loading again gives the file's address: an override lasts no
    // longer than its variable.
    EXPECT_EQ(PublisherConfig::Load(dir.path() / "config.json").serverBaseAddress,
              "http://10.0.0.1:9000");
}

TEST_F(PublisherConfigTest, BadFilesAndValuesFallBackToThePlaceholdersWithALogLine) {
    const PublisherConfig defaults = PublisherConfig::Defaults();
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
        LogLevel level;
        const char* logged;
    };
    // Text that cannot be used as a whole is an error, and that includes valid JSON whose top
    // level is an array. A single bad value, or no file, is a warning. The script case needs the
    // raw string delimiter x because its text contains a bracket followed by a quote, which would
    // end a plain raw string early.
    for (const Case& c :
         {Case{"missing", nullptr, LogLevel::Warning, "cannot be read"},
          Case{"truncated", R"({"ads": {"appId": )", LogLevel::Error, "is malformed"},
          Case{"array", "[1, 2]", LogLevel::Error, "is malformed"},
          Case{"number id", R"({"ads": {"appId": 17}})", LogLevel::Warning,
               "ads.appId is not a text"},
          Case{"ftp server", R"({"server": {"baseAddress": "ftp://127.0.0.1"}})", LogLevel::Warning,
               "not an http or https address"},
          Case{"script store", R"x({"stores": {"GetKelbo": "javascript:alert(1)"}})x",
               LogLevel::Warning, "stores.GetKelbo"}}) {
        SCOPED_TRACE(c.name);
        // Without this, a line logged in an earlier round, such as "is malformed", could satisfy
        // the check of the next one.
        Log::ClearCapture();
        auto file = dir.path() / (std::string(c.name) + ".json");
        if (c.text) WriteFile(file, c.text);
        PublisherConfig loaded = PublisherConfig::Load(file);
        EXPECT_TRUE(Log::Contains(c.level, c.logged));
        // All three values are compared in every round, so a fault in one setting must not disturb
        // the others either.
        EXPECT_EQ(loaded.ads.appId, defaults.ads.appId);
        EXPECT_EQ(loaded.serverBaseAddress, defaults.serverBaseAddress);
        EXPECT_EQ(loaded.StoreAddress("GetKelbo"), defaults.StoreAddress("GetKelbo"));
    }
}

TEST_F(PublisherConfigTest, TheContentFolderComesFromTheEnvironmentFirst) {
    {
        // The inner block ends this override before the next one begins, so the two never overlap
        // on the same variable.
        ScopedEnv env("TOPPLE_CONTENT_DIR", dir.str().c_str());
        EXPECT_EQ(ContentFolder::Path(), dir.path());
        WriteFile(dir.path() / "config.json", R"({"ads": {"appId": "from-this-folder"}})");
        // Reload has to come after both the variable and the file are in place, as it reads them
        // at that moment.
        PublisherConfig::Reload();
        EXPECT_EQ(PublisherConfig::Current().ads.appId, "from-this-folder");
    }
    // A null value removes the variable for the rest of the test, even if it was set when the
    // program started.
    ScopedEnv unset("TOPPLE_CONTENT_DIR", nullptr);
    EXPECT_TRUE(std::filesystem::exists(ContentFolder::Path() / "config.json"))
        << "the built-in folder is the repository's";
    // This second Reload replaces the values taken from the temp folder, which would otherwise
    // stay current after the test.
    PublisherConfig::Reload();
    EXPECT_EQ(PublisherConfig::Current().ads.appId, PublisherConfig::Defaults().ads.appId);
    // An unknown name is not fatal: the caller gets an empty string and the log names the
    // identifier.
    EXPECT_TRUE(PublisherConfig::Current().GameServiceId("no_such_id").empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "no game-services identifier named no_such_id"));
}
