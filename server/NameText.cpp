/*
 * Brings names to one spelling and tells whether they show anything. Nfc works on decoded code
 * points in three passes: Decompose splits them fully, runs of marks are sorted by combining
 * class, and Compose joins them again from left to right. Composing relies on the sorted marks, so
 * the passes cannot change places. The tables are read by binary search and must stay sorted by
 * the key each search compares.
 */
#include "server/NameText.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "format/Utf8.h"

namespace server {

namespace {

struct Decomposition {
    char32_t code, first, second;  // second is 0 for a single code point
};
struct CombiningClass {
    char32_t code;
    std::uint8_t value;
};
struct Composition {
    char32_t first, second, composed;
};
struct CodeRange {
    char32_t low, high;
};

#include "server/NameTextTables.inc"

// Hangul syllables compose and decompose by arithmetic, not by table.
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28, kNCount = kVCount * kTCount,
                   kSCount = kLCount * kNCount;

// A code point without an entry has class 0, which makes it a starter: Nfc never sorts marks
// across it.
int ClassOf(char32_t cp) {
    auto it = std::lower_bound(std::begin(kCombiningClasses), std::end(kCombiningClasses), cp,
                               [](const CombiningClass& c, char32_t v) { return c.code < v; });
    return it != std::end(kCombiningClasses) && it->code == cp ? it->value : 0;
}

void Decompose(char32_t cp, std::u32string& out) {
    if (cp >= kSBase && cp < kSBase + kSCount) {
        // For U+D55C, s is 10588: the lead is 10588 / 588 = 18 (U+1112), the vowel 4 / 28 = 0
        // (U+1161) and the tail 4 (U+11AB). A tail of 0 means none, so nothing is written for it.
        const char32_t s = cp - kSBase;
        out.push_back(kLBase + s / kNCount);
        out.push_back(kVBase + s % kNCount / kTCount);
        if (s % kTCount != 0) out.push_back(kTBase + s % kTCount);
        return;
    }
    auto it = std::lower_bound(std::begin(kDecompositions), std::end(kDecompositions), cp,
                               [](const Decomposition& d, char32_t v) { return d.code < v; });
    if (it == std::end(kDecompositions) || it->code != cp) {
        out.push_back(cp);
        return;
    }
    // The parts may have entries of their own, so both are split again until none is found.
    Decompose(it->first, out);
    if (it->second != 0) Decompose(it->second, out);
}

std::optional<char32_t> Compose(char32_t first, char32_t second) {
    if (first >= kLBase && first < kLBase + kLCount && second >= kVBase &&
        second < kVBase + kVCount)
        return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
    // Only a syllable without a tail can take one, and kTBase itself stands for no tail: U+D558
    // and U+11AB give U+D55C.
    if (first >= kSBase && first < kSBase + kSCount && (first - kSBase) % kTCount == 0 &&
        second > kTBase && second < kTBase + kTCount)
        return first + (second - kTBase);
    auto it = std::lower_bound(std::begin(kCompositions), std::end(kCompositions),
                               std::pair{first, second}, [](const Composition& c, auto v) {
                                   return std::pair{c.first, c.second} < v;
                               });
    if (it != std::end(kCompositions) && it->first == first && it->second == second)
        return it->composed;
    return std::nullopt;
}

}  // namespace

std::string NameText::Nfc(std::string_view utf8) {
    // Pure ASCII is already in every normal form.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; }))
        return std::string(utf8);
    const std::optional<std::u32string> decoded = format::DecodeUtf8(utf8);
    if (!decoded) return std::string(utf8);

    std::u32string text;
    for (char32_t cp : *decoded) Decompose(cp, text);
    // Canonical order: each run of marks sorted by combining class, keeping equal ones in order.
    for (std::size_t i = 0; i < text.size();) {
        if (ClassOf(text[i]) == 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && ClassOf(text[end]) != 0) ++end;
        std::stable_sort(text.begin() + static_cast<std::ptrdiff_t>(i),
                         text.begin() + static_cast<std::ptrdiff_t>(end),
                         [](char32_t a, char32_t b) { return ClassOf(a) < ClassOf(b); });
        i = end;
    }
    // Canonical composition: each mark joins the last starter unless something between them
    // blocks it.
    std::u32string out;
    std::optional<std::size_t> starter;
    int lastClass = -1;
    for (char32_t cp : text) {
        const int cls = ClassOf(cp);
        // A mark is blocked when the last character kept after the starter has the same or a
        // higher class; another starter joins only directly after the first. A joined mark leaves
        // lastClass alone and so blocks nothing: e, U+0323, U+0302 become U+1EB9, then U+1EC7.
        if (starter && (lastClass < cls || (lastClass == 0 && out.size() == *starter + 1))) {
            if (std::optional<char32_t> composed = Compose(out[*starter], cp)) {
                out[*starter] = *composed;
                continue;
            }
        }
        if (cls == 0) starter = out.size();
        lastClass = cls;
        out.push_back(cp);
    }
    return format::EncodeUtf8(out);
}

bool NameText::HasVisibleCharacter(std::string_view utf8) {
    const std::optional<std::u32string> decoded = format::DecodeUtf8(utf8);
    if (!decoded) return false;
    return std::any_of(decoded->begin(), decoded->end(), [](char32_t cp) {
        // Finds the first range starting after cp, so only the one before it can hold cp. With
        // ranges 10-20 and 30-40, 25 lands on the second and lies past the first's end, so it is
        // visible.
        auto it = std::upper_bound(std::begin(kShowsNothing), std::end(kShowsNothing), cp,
                                   [](char32_t v, const CodeRange& r) { return v < r.low; });
        return it == std::begin(kShowsNothing) || cp > std::prev(it)->high;
    });
}

}  // namespace server
