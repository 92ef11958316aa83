/*
 * Converts between UTF-8 bytes and code points, putting U+FFFD in place of whatever is not valid.
 * Both directions work through the input once and have no failure result.
 */
#include "engine/input/Utf8.h"

namespace engine {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
}

std::u32string DecodeUtf8(std::string_view bytes) {
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};  // shortest form per length
    std::u32string out;
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Continuation bytes (80 to BF), C0, C1 and F5 upwards cannot start a sequence; they get 0
        // here and are rejected below.
        const int extra = lead >= 0xC2 && lead < 0xE0   ? 1
                          : lead >= 0xE0 && lead < 0xF0 ? 2
                          : lead >= 0xF0 && lead < 0xF5 ? 3
                                                        : 0;
        // Keeps the payload bits of the lead byte. For E2 82 AC, extra is 2 and the mask 0x0F
        // leaves 2; the loop then makes 0x82 and 0x20AC.
        char32_t c = lead & (0x3F >> extra);
        int taken = 0;
        while (taken < extra && i + 1 + size_t(taken) < bytes.size()) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + 1 + size_t(taken)]);
            if ((next & 0xC0) != 0x80) break;
            c = (c << 6) | (next & 0x3F);
            ++taken;
        }
        if (extra == 0 || taken < extra || c < kLeast[extra] || (c >= 0xD800 && c < 0xE000) ||
            c > 0x10FFFF) {
            out.push_back(kReplacement);
            // Steps over one byte only, so the following bytes are tried again: E2 82 41 gives two
            // replacements and then "A".
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        // Replaced before the length is chosen, so a bad value takes the three-byte branch.
        if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) c = kReplacement;
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace engine
