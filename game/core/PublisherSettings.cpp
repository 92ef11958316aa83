#include "game/core/PublisherSettings.h"

#include "engine/core/AppServices.h"
#include "game/core/AppName.h"
#include "game/core/GPGSIds.h"

namespace game {

const std::vector<std::string>& PublisherSettings::PromotedGames() {
    static const std::vector<std::string> names = {"GetOrvel", "GetKelbo", "GetWendrix",
                                                   "GetPlimo"};
    return names;
}

const engine::PublisherSchema& PublisherSettings::Schema() {
    static const engine::PublisherSchema schema = {
        engine::AppServices::EnvironmentName(kAppName, ""), GPGSIds::Names(), PromotedGames()};
    return schema;
}

const engine::PublisherConfig& PublisherSettings::Current() {
    return engine::PublisherConfig::Current(Schema());
}

void PublisherSettings::Reload() {
    engine::PublisherConfig::Reload(Schema());
}

}  // namespace game
