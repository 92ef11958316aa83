/*
 * Joins a building's name with the fixed prefix and suffix, cuts it out again, and decides which
 * file names the exchange takes. Classify first settles the outer form, then cuts the name out
 * with BuildingNameOf and tests its decoded characters, stopping at the first rule broken. No
 * state is kept between calls. BuildingFileName tests nothing, so Classify can still refuse a name
 * built by it.
 */
#include "format/Exchange.h"

#include <utility>

#include "format/Utf8.h"

namespace format {

namespace {

// Gives the empty result itself, so that a refusal in Classify is one return statement; a null
// reason drops the text.
std::optional<Exchange::FileKind> Refuse(std::string* reason, const char* why) {
    if (reason != nullptr) *reason = why;
    return std::nullopt;
}

// Characters that change how the text around them is shown without showing
// themselves: the format characters (bidirectional overrides and isolates,
// zero-width joiners and spaces, tags) and the line and paragraph separators.
// A name holding one can pose as another name.
bool SpoofsDisplay(char32_t c) {
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
        {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
        {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
        {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
        {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    for (const auto& [low, high] : kRanges)
        if (c >= low && c <= high) return true;
    return false;
}

}  // namespace

std::string Exchange::BuildingFileName(std::string_view buildingName) {
    std::string fileName(kBuildingPrefix);
    fileName += buildingName;
    fileName += kSuffix;
    return fileName;
}

std::string_view Exchange::BuildingNameOf(std::string_view fileName) {
    // The result is a view into the caller's bytes. "building|Mill.bin" has 17 bytes, so 17 - 9 -
    // 4 = 4 bytes are taken from position 9: "Mill". A name shorter than the 9-byte prefix would
    // make substr throw.
    return fileName.substr(kBuildingPrefix.size(),
                           fileName.size() - kBuildingPrefix.size() - kSuffix.size());
}

std::optional<Exchange::FileKind> Exchange::Classify(std::string_view fileName,
                                                     std::string* reason) {
    if (fileName == kNameListFile) return FileKind::NameList;
    // At least 13 bytes must be there before BuildingNameOf subtracts both lengths, or the
    // unsigned result would wrap.
    if (!fileName.starts_with(kBuildingPrefix) || !fileName.ends_with(kSuffix) ||
        fileName.size() < kBuildingPrefix.size() + kSuffix.size())
        return Refuse(reason, "the file name must be buildingNameList.bin or building|NAME.bin");
    const std::string_view name = BuildingNameOf(fileName);
    if (name.empty()) return Refuse(reason, "the building name is empty");
    // "building|..bin" gets here with the name ".".
    if (name == "." || name == "..") return Refuse(reason, "the building name may not be . or ..");
    if (fileName.size() > kMaxFileNameBytes)
        return Refuse(reason, "the file name is longer than 255 bytes");
    const std::optional<std::u32string> text = DecodeUtf8(name);
    if (!text) return Refuse(reason, "the file name is not valid UTF-8");
    // Tested by character, not by byte: the values 0x80 to 0x9F also occur as later bytes of
    // ordinary UTF-8 letters.
    for (const char32_t c : *text) {
        if (c == '/' || c == '\\') return Refuse(reason, "the building name may not hold / or \\");
        // C0 controls, DEL and the C1 controls.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return Refuse(reason, "the building name may not hold control characters");
        if (SpoofsDisplay(c))
            return Refuse(reason, "the building name may not hold invisible formatting characters");
    }
    return FileKind::Building;
}

}  // namespace format
