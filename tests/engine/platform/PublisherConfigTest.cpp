/*
 * Checks where publisher settings come from: the environment, a config.json file or built-in
 * defaults. The tests use a small schema of their own, whose name forms the prefix of the
 * environment variables and whose lists name the accepted identifiers and stores. Load() is given
 * a file path directly, whereas Reload() and Current() work on the file in the content folder, so
 * the last test first settles which folder that is. Values that cannot be used must leave the
 * default in place and a line in the log.
 */
#include <string>

#include "PlatformTest.h"
#include "engine/platform/ContentFolder.h"
#include "engine/platform/PublisherConfig.h"

using namespace engine;

using PublisherConfigTest = PlatformTest;

namespace {
// An application of its own, so that nothing here depends on the game's lists.
const PublisherSchema kSchema = {
    "sample", {"achievement_first", "leaderboard_best"}, {"GetKelbo", "GetPlimo"}};
}  // namespace

TEST_F(PublisherConfigTest, EveryValueCanBeOverriddenFromTheEnvironment) {
    // The file already holds a server address, so the last case has to beat a configured value and
    // not just a default.
    WriteFile(dir.path() / "config.json", R"({"server": {"baseAddress": "http://10.0.0.1:9000"}})");
    struct Case {
        const char* env;
        const char* value;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        std::string (*read)(const PublisherConfig&);
    };
    // Variable names start with the schema name in capitals. An identifier is appended in capitals
    // after GS, while a store loses its leading Get, so GetPlimo is set through
    // SAMPLE_STORE_PLIMO.
    const Case cases[] = {
        {"SAMPLE_ADS_APP_ID", "app-x", [](const PublisherConfig& c) { return c.ads.appId; }},
        {"SAMPLE_ADS_INTERSTITIAL_UNIT_ID", "unit-x",
         [](const PublisherConfig& c) { return c.ads.interstitialAdUnitId; }},
        {"SAMPLE_ADS_INTERSTITIAL_UNIT_ID_OLD", "old-x",
         [](const PublisherConfig& c) { return c.ads.interstitialAdUnitIdOld; }},
        {"SAMPLE_ADS_INTERSTITIAL_TEST_UNIT_ID", "test-x",
         [](const PublisherConfig& c) { return c.ads.interstitialTestAdUnitId; }},
        {"SAMPLE_ADS_BANNER_UNIT_ID", "banner-x",
         [](const PublisherConfig& c) { return c.ads.bannerAdUnitId; }},
        {"SAMPLE_GS_ACHIEVEMENT_FIRST", "gs-x",
         [](const PublisherConfig& c) { return c.GameServiceId("achievement_first"); }},
        {"SAMPLE_GS_LEADERBOARD_BEST", "lb-x",
         [](const PublisherConfig& c) { return c.GameServiceId("leaderboard_best"); }},
        {"SAMPLE_STORE_PLIMO", "https://example.org/p",
         [](const PublisherConfig& c) { return c.StoreAddress("GetPlimo"); }},
        {"SAMPLE_SERVER_BASE_ADDRESS", "https://exchange.example.net:8443/",
         [](const PublisherConfig& c) { return c.serverBaseAddress; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        // The guard ends with the loop pass, so the value of one case does not reach the next.
        ScopedEnv env(c.env, c.value);
        std::string expected = c.value;
        // A closing slash is dropped from the server address when it is loaded; it is the one
        // value in the table that has one.
        if (expected.ends_with('/')) expected.pop_back();
        EXPECT_EQ(c.read(PublisherConfig::Load(dir.path() / "config.json", kSchema)), expected);
    }
    // With the guards gone the file's address is back, so an override lasts no longer than its
    // variable.
    EXPECT_EQ(PublisherConfig::Load(dir.path() / "config.json", kSchema).serverBaseAddress,
              "http://10.0.0.1:9000");
}

TEST_F(PublisherConfigTest, BadFilesAndValuesFallBackToThePlaceholdersWithALogLine) {
    const PublisherConfig defaults = PublisherConfig::Defaults(kSchema);
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
        LogLevel level;
        const char* logged;
    };
    // The first three cases concern the file as a whole: a missing one is a warning, unreadable
    // JSON or a wrong top-level type an error. The other three spoil a single value, which costs a
    // warning.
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
        Log::ClearCapture();
        auto file = dir.path() / (std::string(c.name) + ".json");
        if (c.text) WriteFile(file, c.text);
        PublisherConfig loaded = PublisherConfig::Load(file, kSchema);
        EXPECT_TRUE(Log::Contains(c.level, c.logged));
        // The same three values are compared in every case, whichever of them the file spoils.
        EXPECT_EQ(loaded.ads.appId, defaults.ads.appId);
        EXPECT_EQ(loaded.serverBaseAddress, defaults.serverBaseAddress);
        EXPECT_EQ(loaded.StoreAddress("GetKelbo"), defaults.StoreAddress("GetKelbo"));
    }
}

TEST_F(PublisherConfigTest, TheContentFolderComesFromTheEnvironmentFirst) {
    {
        // Each app reads the variable named after it, and only that one.
        ScopedEnv env("SAMPLE_CONTENT_DIR", dir.str().c_str());
        ScopedEnv other("TOPPLE_CONTENT_DIR", "/nonexistent/other-app");
        EXPECT_EQ(ContentFolder::Path("sample"), dir.path());
        EXPECT_EQ(ContentFolder::Path("topple"), "/nonexistent/other-app");
        WriteFile(dir.path() / "config.json", R"({"ads": {"appId": "from-this-folder"}})");
        // The reload comes after both the variable and the file are in place, so that Current()
        // reflects them.
        PublisherConfig::Reload(kSchema);
        EXPECT_EQ(PublisherConfig::Current(kSchema).ads.appId, "from-this-folder");
    }
    // A null value removes the variable, so a setting from the surrounding shell cannot decide
    // which folder is used.
    ScopedEnv unset("SAMPLE_CONTENT_DIR", nullptr);
    EXPECT_TRUE(std::filesystem::exists(ContentFolder::Path("sample") / "config.json"))
        << "the built-in folder is the repository's";
    // Needed once more, because the configuration loaded last came from the temporary folder.
    PublisherConfig::Reload(kSchema);
    EXPECT_EQ(PublisherConfig::Current(kSchema).ads.appId,
              PublisherConfig::Defaults(kSchema).ads.appId);
    EXPECT_EQ(PublisherConfig::Current(kSchema).GameServiceId("achievement_first"),
              "local.achievement_first");
    // A name outside the schema gives an empty text and a warning, where a known one gives its
    // identifier.
    EXPECT_TRUE(PublisherConfig::Current(kSchema).GameServiceId("no_such_id").empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "no game-services identifier named no_such_id"));
}
