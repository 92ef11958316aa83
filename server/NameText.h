#pragma once

#include <string>
#include <string_view>

namespace server {

// Building names as the server compares and stores them: in Unicode normalization form C, so
// that a name typed composed ("café" with U+00E9) and one typed decomposed (e and U+0301) are one
// name, and only when at least one character shows something, so that a name made of fillers
// or zero-width characters cannot stand in the list as a blank button. The tables come from the
// Unicode data files (tools/unicode/make-name-tables).
struct NameText {
    // The NFC form of well-formed UTF-8; anything else comes back byte for byte.
    static std::string Nfc(std::string_view utf8);
    // True when some character is neither a control, format, separator, mark, unassigned nor
    // default-ignorable code point. False for text that is not well-formed UTF-8.
    static bool HasVisibleCharacter(std::string_view utf8);
};

}  // namespace server
