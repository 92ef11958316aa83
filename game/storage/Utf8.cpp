/*
 * Decides whether bytes are well-formed UTF-8. SkipAscii jumps over a leading ASCII run, then the
 * loop steps over eight ASCII bytes, one ASCII byte or one whole multi-byte sequence at a time.
 * The first malformed sequence ends the check, and empty input is valid.
 */
#include "game/storage/Utf8.h"

#include <cstdint>
#include <cstring>

namespace topple {

namespace {

// Plain ASCII is the common case: check 32 bytes at a time.
const unsigned char* SkipAscii(const unsigned char* p, const unsigned char* end) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    while (end - p >= 32) {
        std::uint64_t w[4];
        std::memcpy(w, p, sizeof w);
        // ASCII bytes have a clear top bit, so one set bit in the combined words means that the
        // block holds something else.
        if (((w[0] | w[1] | w[2] | w[3]) & kHigh) != 0) break;
        p += 32;
    }
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        if ((w & kHigh) != 0) break;
        p += 8;
    }
    return p;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* end = p + bytes.size();
    p = SkipAscii(p, end);
    while (p < end) {
        // Most records are plain ASCII: skip eight bytes at a time.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        // C0 and C1 could only begin overlong forms, and 80 to BF only continue a sequence, so
        // none of them may lead.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // E0 9F BF would spell U+07FF, which fits in two bytes.
            if (c == 0xE0) low = 0xA0;   // overlong
            if (c == 0xED) high = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;   // overlong
            if (c == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        // This must come before p[1] is read: a sequence cut off by the end of the input is
        // invalid.
        if (end - p < length) return false;
        if (p[1] < low || p[1] > high) return false;
        for (int i = 2; i < length; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += length;
    }
    return true;
}

}  // namespace topple
