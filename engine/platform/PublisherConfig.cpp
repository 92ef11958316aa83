/*
 * Builds the publisher settings in layers: placeholders made from the schema, then the JSON file,
 * then environment variables, and last a check of the web addresses. One table of fields ties a
 * setting's place in the JSON and its variable to the string it fills, so the file and environment
 * passes are plain loops. Current loads on first use and Reload swaps in a fresh object under the
 * same mutex.
 */
#include "engine/platform/PublisherConfig.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/AppServices.h"
#include "engine/core/Log.h"
#include "engine/platform/ContentFolder.h"

namespace engine {

namespace {

// One setting: its JSON section and key, its environment variable, and a pointer to the string
// that receives the value. The pointer owns nothing, so the PublisherConfig it leads into must
// outlive the table.
struct Field {
    std::string section;
    std::string key;
    std::string env;
    std::string* value;
};

std::string Upper(std::string_view s) {
    std::string out;
    // The cast matters because toupper is undefined for negative values other than EOF, and char
    // may be signed.
    for (char c : s) out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

std::string Lower(std::string_view s) {
    std::string out;
    for (char c : s) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// A store operation is "Get" and the game's name.
std::string_view GameOfStore(std::string_view storeName) {
    // GetSomeGame gives SomeGame, which then becomes STORE_SOMEGAME in the variable and somegame
    // in the placeholder address. A name without the prefix is used whole.
    return storeName.starts_with("Get") ? storeName.substr(3) : storeName;
}

std::vector<Field> FieldsOf(PublisherConfig& c, const PublisherSchema& schema) {
    const std::string p = AppServices::EnvironmentName(schema.appName, "");
    std::vector<Field> f = {
        {"ads", "appId", p + "ADS_APP_ID", &c.ads.appId},
        {"ads", "interstitialAdUnitId", p + "ADS_INTERSTITIAL_UNIT_ID",
         &c.ads.interstitialAdUnitId},
        {"ads", "interstitialAdUnitIdOld", p + "ADS_INTERSTITIAL_UNIT_ID_OLD",
         &c.ads.interstitialAdUnitIdOld},
        {"ads", "interstitialTestAdUnitId", p + "ADS_INTERSTITIAL_TEST_UNIT_ID",
         &c.ads.interstitialTestAdUnitId},
        {"ads", "bannerAdUnitId", p + "ADS_BANNER_UNIT_ID", &c.ads.bannerAdUnitId},
        {"server", "baseAddress", p + "SERVER_BASE_ADDRESS", &c.serverBaseAddress},
    };
    // Inserting into a std::map does not move its other elements, so the pointers taken earlier
    // stay valid. Names in the file that the schema lacks get no field and are ignored.
    for (const auto& name : schema.gameServiceNames)
        f.push_back({"gameServices", name, p + "GS_" + Upper(name), &c.gameServiceIds[name]});
    for (const auto& name : schema.storeNames)
        f.push_back(
            {"stores", name, p + "STORE_" + Upper(GameOfStore(name)), &c.storeAddresses[name]});
    return f;
}

bool IsWebAddress(std::string_view s) {
    return s.starts_with("http://") || s.starts_with("https://");
}

// Values that must be web addresses fall back to the placeholder when they are not.
void CheckAddresses(PublisherConfig& c, const PublisherConfig& defaults) {
    while (c.serverBaseAddress.ends_with('/')) c.serverBaseAddress.pop_back();
    if (!IsWebAddress(c.serverBaseAddress)) {
        Log::Warning("Publisher settings: server.baseAddress \"" + c.serverBaseAddress +
                     "\" is not an http or https address; using " + defaults.serverBaseAddress);
        c.serverBaseAddress = defaults.serverBaseAddress;
    }
    for (auto& [name, url] : c.storeAddresses) {
        if (IsWebAddress(url)) continue;
        Log::Warning("Publisher settings: stores." + name + " \"" + url +
                     "\" is not an http or https address; using the placeholder");
        // The find cannot miss: both maps were filled from the same schema names, and later steps
        // change only the values.
        url = defaults.storeAddresses.find(name)->second;
    }
}

// Guards both `current` and `retired`.
std::mutex currentMutex;
std::unique_ptr<PublisherConfig> current;
// Earlier copies stay alive so that references handed out by Current() never dangle.
std::vector<std::unique_ptr<PublisherConfig>> retired;

}  // namespace

PublisherConfig PublisherConfig::Defaults(const PublisherSchema& schema) {
    PublisherConfig c;
    c.ads = {"local-ads-app-0001", "local-interstitial-unit-0001", "local-interstitial-unit-0000",
             "local-interstitial-test-unit", "local-banner-unit-0001"};
    for (const auto& name : schema.gameServiceNames) c.gameServiceIds[name] = "local." + name;
    for (const auto& name : schema.storeNames)
        c.storeAddresses[name] = "https://store.example.com/apps/" + Lower(GameOfStore(name));
    c.serverBaseAddress = kDefaultServerBaseAddress;
    return c;
}

PublisherConfig PublisherConfig::Load(const std::filesystem::path& file,
                                      const PublisherSchema& schema) {
    const PublisherConfig defaults = Defaults(schema);
    PublisherConfig c = defaults;
    // The table points into `c`, so both passes below write straight into the result.
    auto fields = FieldsOf(c, schema);

    nlohmann::json doc;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warning("Publisher settings: " + file.string() +
                     " cannot be read; using the built-in placeholders");
    } else {
        try {
            doc = nlohmann::json::parse(in);
            // Valid JSON can still be an array or a number; throwing here sends it to the same
            // handler as a parse error.
            if (!doc.is_object()) throw std::runtime_error("the top level is not an object");
        } catch (const std::exception& e) {
            Log::Error("Publisher settings: " + file.string() + " is malformed (" + e.what() +
                       "); using the built-in placeholders");
            doc = nlohmann::json::object();
        }
    }
    for (auto& f : fields) {
        // After an unreadable file `doc` is still null and contains() is false, so the
        // placeholders stay. A missing section or key is skipped without a warning.
        if (!doc.contains(f.section)) continue;
        const auto& section = doc[f.section];
        if (!section.is_object() || !section.contains(f.key)) continue;
        const auto& v = section[f.key];
        if (v.is_string()) {
            *f.value = v.get<std::string>();
        } else {
            Log::Warning("Publisher settings: " + f.section + "." + f.key +
                         " is not a text; using the placeholder");
        }
    }
    // A variable that is set but empty counts as unset, whereas an empty text in the file does
    // replace the placeholder.
    for (auto& f : fields)
        if (const char* env = std::getenv(f.env.c_str()); env && *env) *f.value = env;
    // Comes last so that addresses from the environment are checked too.
    CheckAddresses(c, defaults);
    return c;
}

const PublisherConfig& PublisherConfig::Current(const PublisherSchema& schema) {
    // Held during the load, so threads that ask first at the same moment share one read and one
    // object.
    std::lock_guard lock(currentMutex);
    if (!current)
        current = std::make_unique<PublisherConfig>(
            Load(ContentFolder::Path(schema.appName) / "config.json", schema));
    return *current;
}

void PublisherConfig::Reload(const PublisherSchema& schema) {
    // Loaded before the lock is taken, so callers of Current() do not wait for the file.
    auto fresh = std::make_unique<PublisherConfig>(
        Load(ContentFolder::Path(schema.appName) / "config.json", schema));
    std::lock_guard lock(currentMutex);
    // Moving the pointer leaves the object at its address. Holders of an old reference keep seeing
    // the old settings until they call Current() again, and each reload keeps one more copy in
    // memory.
    if (current) retired.push_back(std::move(current));
    current = std::move(fresh);
}

const std::string& PublisherConfig::GameServiceId(std::string_view name) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    auto it = gameServiceIds.find(name);
    if (it != gameServiceIds.end()) return it->second;
    Log::Warning("Publisher settings: no game-services identifier named " + std::string(name));
    return none;
}

const std::string& PublisherConfig::StoreAddress(std::string_view name) const {
    static const std::string none;
    auto it = storeAddresses.find(name);
    if (it != storeAddresses.end()) return it->second;
    Log::Warning("Publisher settings: no store address named " + std::string(name));
    return none;
}

}  // namespace engine
