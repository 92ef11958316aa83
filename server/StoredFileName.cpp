#include "server/StoredFileName.h"

#include "game/storage/Utf8.h"

namespace topple {

namespace {

constexpr std::size_t kMaxFileName = 255;  // what the file system takes

std::optional<StoredFileName::Kind> Refuse(std::string* reason, const char* why) {
    if (reason != nullptr) *reason = why;
    return std::nullopt;
}

}  // namespace

std::optional<StoredFileName::Kind> StoredFileName::Classify(std::string_view fileName,
                                                             std::string* reason) {
    if (fileName == kNameList) return Kind::NameList;
    if (!fileName.starts_with(kBuildingPrefix) || !fileName.ends_with(kSuffix) ||
        fileName.size() < kBuildingPrefix.size() + kSuffix.size())
        return Refuse(reason, "the file name must be buildingNameList.bin or building|NAME.bin");
    const std::string_view name = fileName.substr(
        kBuildingPrefix.size(), fileName.size() - kBuildingPrefix.size() - kSuffix.size());
    if (name.empty()) return Refuse(reason, "the building name is empty");
    if (name == "." || name == "..") return Refuse(reason, "the building name may not be . or ..");
    if (fileName.size() > kMaxFileName)
        return Refuse(reason, "the file name is longer than 255 bytes");
    if (!IsValidUtf8(fileName)) return Refuse(reason, "the file name is not valid UTF-8");
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\') return Refuse(reason, "the building name may not hold / or \\");
        // C0 controls and DEL, and the C1 controls U+0080 to U+009F.
        const bool c1 =
            c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F;
        if (c < 0x20 || c == 0x7F || c1)
            return Refuse(reason, "the building name may not hold control characters");
    }
    return Kind::Building;
}

bool StoredFileName::IsShareableName(std::string_view buildingName) {
    std::string fileName(kBuildingPrefix);
    fileName += buildingName;
    fileName += kSuffix;
    return Classify(fileName) == Kind::Building;
}

}  // namespace topple
