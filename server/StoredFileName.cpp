/*
 * Adds one condition to format::Exchange's verdict on a file name: a building's name must show
 * something.
 */
#include "server/StoredFileName.h"

#include "server/NameText.h"

namespace server {

std::optional<StoredFileName::Kind> StoredFileName::Classify(std::string_view fileName,
                                                             std::string* reason) {
    std::optional<Kind> kind = format::Exchange::Classify(fileName, reason);
    if (kind == Kind::Building &&
        !NameText::HasVisibleCharacter(format::Exchange::BuildingNameOf(fileName))) {
        if (reason != nullptr) *reason = "the building name shows no visible character";
        return std::nullopt;
    }
    return kind;
}

// Goes through the full file name, so a name enters the list under the same rules as an uploaded
// building file.
bool StoredFileName::IsShareableName(std::string_view buildingName) {
    return Classify(format::Exchange::BuildingFileName(buildingName)) == Kind::Building;
}

}  // namespace server
