#pragma once
#include <string>
#include <string_view>

namespace engine {

// UTF-8 to code points; a byte that does not start a well-formed sequence (overlong, surrogate,
// past U+10FFFF, cut short) becomes U+FFFD and decoding goes on after it.
std::u32string DecodeUtf8(std::string_view bytes);
// Code points to UTF-8; surrogates and values past U+10FFFF become U+FFFD.
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine
