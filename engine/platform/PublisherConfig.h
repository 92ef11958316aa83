#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Which settings an application has: the names of its game-services identifiers and of its
// promoted games' store operations ("Get" and the game), and its name ("my app"), which names its
// content folder's variable and prefixes the others ("MY_APP_", see AppServices::EnvironmentName).
struct PublisherSchema {
    std::string appName;
    std::vector<std::string> gameServiceNames;
    std::vector<std::string> storeNames;
};

// The identifiers and addresses that belong to the publisher's accounts, read from
// content/config.json and each overridable from the environment (PREFIX is the schema's):
//
//   ads.appId                         PREFIX_ADS_APP_ID
//   ads.interstitialAdUnitId          PREFIX_ADS_INTERSTITIAL_UNIT_ID
//   ads.interstitialAdUnitIdOld       PREFIX_ADS_INTERSTITIAL_UNIT_ID_OLD
//   ads.interstitialTestAdUnitId      PREFIX_ADS_INTERSTITIAL_TEST_UNIT_ID
//   ads.bannerAdUnitId                PREFIX_ADS_BANNER_UNIT_ID
//   gameServices.<name>               PREFIX_GS_<NAME>    (e.g. PREFIX_GS_LEADERBOARD_TOP)
//   stores.<GetName>                  PREFIX_STORE_<NAME> (GetSomeGame: PREFIX_STORE_SOMEGAME)
//   server.baseAddress                PREFIX_SERVER_BASE_ADDRESS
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

    static PublisherConfig Defaults(const PublisherSchema& schema);
    // The file, then the environment on top.
    static PublisherConfig Load(const std::filesystem::path& file, const PublisherSchema& schema);
    // content/config.json (ContentFolder::Path(schema.appName)) and the environment, read on first
    // use with the schema given then; later calls return the same settings whatever schema they
    // pass.
    static const PublisherConfig& Current(const PublisherSchema& schema);
    // Reads Current() again (after the environment or the file changed).
    static void Reload(const PublisherSchema& schema);

    // "" (and a warning) for a name that is not one of the schema's.
    const std::string& GameServiceId(std::string_view name) const;
    const std::string& StoreAddress(std::string_view name) const;

    Ads ads;
    std::map<std::string, std::string, std::less<>> gameServiceIds;
    std::map<std::string, std::string, std::less<>> storeAddresses;
    std::string serverBaseAddress;

    static constexpr const char* kDefaultServerBaseAddress = "http://127.0.0.1:8080";
};

}  // namespace engine
