#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The identifiers and addresses that belong to the publisher's accounts, read from
// content/config.json and each overridable from the environment:
//
//   ads.appId                         TOPPLE_ADS_APP_ID
//   ads.interstitialAdUnitId          TOPPLE_ADS_INTERSTITIAL_UNIT_ID
//   ads.interstitialAdUnitIdOld       TOPPLE_ADS_INTERSTITIAL_UNIT_ID_OLD
//   ads.interstitialTestAdUnitId      TOPPLE_ADS_INTERSTITIAL_TEST_UNIT_ID
//   ads.bannerAdUnitId                TOPPLE_ADS_BANNER_UNIT_ID
//   gameServices.<name>               TOPPLE_GS_<NAME>    (e.g. TOPPLE_GS_ACHIEVEMENT_SNIPER)
//   stores.<GetName>                  TOPPLE_STORE_<NAME> (e.g. TOPPLE_STORE_ORVEL)
//   server.baseAddress                TOPPLE_SERVER_BASE_ADDRESS
//
// A missing or malformed file, or a value of the wrong type, is logged and the built-in
// placeholder is used instead. The server address loses any trailing slash and must be http or
// https; store addresses must be http or https.
class PublisherConfig {
public:
    struct Ads {
        std::string appId;
        std::string interstitialAdUnitId;
        std::string interstitialAdUnitIdOld;
        std::string interstitialTestAdUnitId;
        std::string bannerAdUnitId;
    };

    // The game-services identifiers by their names (achievement_sniper, leaderboard_top_scores…).
    static const std::vector<std::string>& GameServiceNames();
    // The promoted games' store operations: GetOrvel, GetKelbo, GetWendrix, GetPlimo.
    static const std::vector<std::string>& StoreNames();

    static PublisherConfig Defaults();
    // The file, then the environment on top.
    static PublisherConfig Load(const std::filesystem::path& file);
    // content/config.json (see ContentFolder) and the environment, read on first use.
    static const PublisherConfig& Current();
    // Reads Current() again (after the environment or the file changed).
    static void Reload();

    // "" (and a warning) for a name that is not one of the lists above.
    const std::string& GameServiceId(std::string_view name) const;
    const std::string& StoreAddress(std::string_view name) const;

    Ads ads;
    std::map<std::string, std::string, std::less<>> gameServiceIds;
    std::map<std::string, std::string, std::less<>> storeAddresses;
    std::string serverBaseAddress;

    static constexpr const char* kDefaultServerBaseAddress = "http://127.0.0.1:8080";
};

}  // namespace engine
