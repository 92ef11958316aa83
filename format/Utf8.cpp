#include "format/Utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace format {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::uint64_t Load64(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

std::uint32_t Load32(const unsigned char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Plain ASCII is the common case: wide loads with no early exit, the last one
// overlapping the one before instead of a byte-by-byte tail.
bool AllAscii(const unsigned char* p, std::size_t n) {
    if (n < 8) {
        if (n >= 4) return ((Load32(p) | Load32(p + n - 4)) & 0x80808080u) == 0;
        unsigned seen = 0;
        for (std::size_t i = 0; i < n; ++i) seen |= p[i];
        return (seen & 0x80u) == 0;
    }
#if defined(__SSE2__)
    if (n >= 16) {
        const auto load = [p](std::size_t at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        };
        __m128i wide = load(n - 16);
        for (std::size_t i = 0; i + 16 <= n; i += 16) wide = _mm_or_si128(wide, load(i));
        return _mm_movemask_epi8(wide) == 0;
    }
#endif
    std::uint64_t seen = Load64(p + n - 8);
    for (std::size_t i = 0; i + 8 <= n; i += 8) seen |= Load64(p + i);
    return (seen & 0x8080808080808080ull) == 0;
}

// Skips a run of ASCII, 32 bytes at a time where it can.
const unsigned char* SkipAscii(const unsigned char* p, const unsigned char* end) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    while (end - p >= 32) {
        std::uint64_t w[4];
        std::memcpy(w, p, sizeof w);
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

// The length of the well-formed sequence at p (1 to 4), or 0 when there is
// none; the code point goes to out.
int Sequence(const unsigned char* p, const unsigned char* end, char32_t& out) {
    const unsigned char c = *p;
    if (c < 0x80) {
        out = c;
        return 1;
    }
    int length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        out = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        out = c & 0x0F;
        if (c == 0xE0) low = 0xA0;   // overlong
        if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        out = c & 0x07;
        if (c == 0xF0) low = 0x90;   // overlong
        if (c == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (end - p < length) return 0;
    if (p[1] < low || p[1] > high) return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        out = (out << 6) | (p[i] & 0x3F);
    }
    return length;
}

// The one decoder: the code points of the bytes go to out. A byte that starts
// no well-formed sequence ends decoding with false, or with replace becomes
// U+FFFD and decoding goes on after it.
bool Decode(std::string_view bytes, bool replace, std::u32string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* end = p + bytes.size();
    out.reserve(bytes.size());
    while (p < end) {
        char32_t c;
        const int length = Sequence(p, end, c);
        if (length == 0 && !replace) return false;
        out += length == 0 ? kReplacement : c;
        p += length == 0 ? 1 : length;
    }
    return true;
}

void AppendEscaped(std::string& out, unsigned char c) {
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
    out += escaped;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (AllAscii(p, bytes.size())) return true;
    const unsigned char* end = p + bytes.size();
    p = SkipAscii(p, end);
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        char32_t ignored;
        const int length = Sequence(p, end, ignored);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

std::optional<std::u32string> DecodeUtf8(std::string_view bytes) {
    std::u32string out;
    if (!Decode(bytes, false, out)) return std::nullopt;
    return out;
}

std::u32string DecodeUtf8Lenient(std::string_view bytes) {
    std::u32string out;
    Decode(bytes, true, out);
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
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

std::string EscapeControls(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    std::string out;
    out.reserve(text.size());
    while (p < end) {
        char32_t c;
        const int length = Sequence(p, end, c);
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == '\\';
        if (length == 0 || control) {
            // A C1 control escapes whole, so no lone byte of it is left.
            for (int i = 0; i < (length == 0 ? 1 : length); ++i) AppendEscaped(out, p[i]);
            p += length == 0 ? 1 : length;
        } else {
            out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
            p += length;
        }
    }
    return out;
}

}  // namespace format
