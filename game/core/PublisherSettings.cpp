/*
 * Binds the engine's publisher configuration to this game by passing the same schema to each read
 * and reload, and opens store pages from the addresses it holds.
 */
#include "game/core/PublisherSettings.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/core/AppName.h"
#include "game/core/GPGSIds.h"

namespace game {

const std::vector<std::string>& PublisherSettings::PromotedGames() {
    static const std::vector<std::string> names = {"GetOrvel", "GetKelbo", "GetWendrix",
                                                   "GetPlimo"};
    return names;
}

const engine::PublisherSchema& PublisherSettings::Schema() {
    // Built on the first call and kept until the program ends, so the reference stays valid; later
    // calls do not build the lists again.
    static const engine::PublisherSchema schema = {kAppName, GPGSIds::Names(), PromotedGames()};
    return schema;
}

const engine::PublisherConfig& PublisherSettings::Current() {
    return engine::PublisherConfig::Current(Schema());
}

void PublisherSettings::Reload() {
    engine::PublisherConfig::Reload(Schema());
}

void PublisherSettings::OpenStorePage(const char* storeName) {
    const std::string& address = Current().StoreAddress(storeName);
    if (address.empty()) {
        engine::Log::Warning(std::string("No store address for ") + storeName);
        return;
    }
    engine::app().services().OpenUrl(address);
}

}  // namespace game
