#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace format {

// True when the bytes are well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

// The code points of well-formed UTF-8; empty when IsValidUtf8 is false.
std::optional<std::u32string> DecodeUtf8(std::string_view bytes);

// The code points of any bytes: a byte that does not start a well-formed
// sequence (overlong, surrogate, past U+10FFFF, cut short) becomes U+FFFD and
// decoding goes on after it.
std::u32string DecodeUtf8Lenient(std::string_view bytes);

// Code points to UTF-8; surrogates and values past U+10FFFF become U+FFFD.
std::string EncodeUtf8(std::u32string_view text);

// Text from outside made safe for a terminal or a log line: C0 and C1
// controls, DEL, the backslash and every byte that is not part of well-formed
// UTF-8 become \xNN, so the output holds no control sequence and reads back
// unambiguously.
std::string EscapeControls(std::string_view text);

}  // namespace format
