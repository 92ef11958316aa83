#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "format/StringList.h"
#include "server/SharedStore.h"
#include "server/StoredFileName.h"

namespace server {

// An upload that passed the checks every store makes before it keeps anything.
struct CheckedUpload {
    server::StoredFileName::Kind kind;
    std::string fileName;      // the file name in NFC, as it is stored
    std::string buildingName;  // a building's name, without the file name's prefix and suffix
    std::string bytes;         // a building's stream as it is stored: whatever followed it is cut
    format::StringList list;   // a name list as uploaded
};

// Checks the file name (in NFC), the size (maxUpload for a building, with its references
// resolved, maxListUpload for the name list) and that the content reads as the kind of file its
// name says; the refusal when it fails. Needs no lock and no store.
std::variant<StoreResult, CheckedUpload> CheckUpload(std::string_view fileName,
                                                     std::string_view content,
                                                     std::size_t maxUpload,
                                                     std::size_t maxListUpload);

// The refusal of a name list upload that adds this many new names, when it adds too many
// (ListUpload::kMaxNewNames); every store refuses it whole.
std::optional<StoreResult> TooManyNewNames(std::size_t added);

// The answers to a stored building and to a merged name list, the same from every store.
std::string StoredBuildingMessage(std::string_view fileName, std::size_t bytes);
std::string MergedListMessage(std::size_t names, std::size_t added, std::size_t refused);

}  // namespace server
