#pragma once
#include <string>
#include <vector>

#include "engine/platform/PublisherConfig.h"

namespace game {

// The game's publisher settings: the engine's PublisherConfig read with this game's schema
// (GPGSIds, the promoted games, the TOPPLE_ environment variables).
struct PublisherSettings {
    // The promoted games' store operations, as UIController names them.
    static const std::vector<std::string>& PromotedGames();
    static const engine::PublisherSchema& Schema();
    static const engine::PublisherConfig& Current();
    // Reads the settings again (after the environment or the file changed).
    static void Reload();
};

}  // namespace game
