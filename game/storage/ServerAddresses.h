#pragma once
#include <string>
#include <string_view>

namespace game {

// The building server's addresses, all under one base address (scheme and host, no trailing
// slash) that comes from the publisher settings (server.baseAddress, or the environment's
// TOPPLE_SERVER_BASE_ADDRESS).
// The paths and file names are format::Exchange's, which the server shares.
struct ServerAddresses {
    std::string uploadURL;    // every upload
    std::string downloadURL;  // prefix of a building: downloadURL + encoded name + ".bin"
    std::string nameListURL;  // the shared name list

    static ServerAddresses FromBase(std::string_view base);
    static ServerAddresses FromPublisherSettings();

    // Where a shared building is fetched from: downloadURL, the name with every byte outside
    // letters, digits and "-._~" percent-encoded (a plain name with spaces reads "My%20House"),
    // and ".bin".
    static std::string BuildingAddress(std::string_view downloadURL, std::string_view buildingName);
};

// The local name of a downloaded building: every space as "%20", nothing else changed.
std::string CorrectedName(std::string_view buildingName);

}  // namespace game
