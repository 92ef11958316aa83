/*
 * Builds the server's addresses by joining the base address with the shared paths, and encodes
 * building names. BuildingAddress and CorrectedName encode differently: "a b&c" becomes
 * "a%20b%26c" in the address but "a%20b&c" as the local name, so one cannot stand in for the
 * other.
 */
#include "game/storage/ServerAddresses.h"

#include "format/Exchange.h"
#include "game/core/PublisherSettings.h"

namespace game {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string PercentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Taking each byte as unsigned keeps the shift below within 0 to 15, where a negative char
    // would index before the table. The bytes C3 A9 come out as "%C3%A9".
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

}  // namespace

ServerAddresses ServerAddresses::FromBase(std::string_view base) {
    using format::Exchange;
    const std::string files = std::string(base) + std::string(Exchange::kFilesPath);
    // The values follow the order of the struct's fields: upload, download, name list.
    return {std::string(base) + std::string(Exchange::kUploadPath),
            files + std::string(Exchange::kBuildingPrefix),
            files + std::string(Exchange::kNameListFile)};
}

ServerAddresses ServerAddresses::FromPublisherSettings() {
    return FromBase(PublisherSettings::Current().serverBaseAddress);
}

std::string ServerAddresses::BuildingAddress(std::string_view downloadURL,
                                             std::string_view buildingName) {
    return std::string(downloadURL) + PercentEncoded(buildingName) +
           std::string(format::Exchange::kSuffix);
}

std::string CorrectedName(std::string_view buildingName) {
    std::string out;
    for (char c : buildingName) {
        if (c == ' ')
            out += "%20";
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace game
