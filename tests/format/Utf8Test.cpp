#include "format/Utf8.h"

#include <gtest/gtest.h>

namespace {

using format::DecodeUtf8;
using format::DecodeUtf8Lenient;
using format::EncodeUtf8;
using format::EscapeControls;
using format::IsValidUtf8;

TEST(EscapeControls, KeepsPrintableTextAndEscapesEveryControl) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"My House", "My House"},
        {"caf\xc3\xa9 \xe2\x9c\x93", "caf\xc3\xa9 \xe2\x9c\x93"},  // letters beyond ASCII stay
        {"a\nb\tc\x1b[2J", "a\\x0ab\\x09c\\x1b[2J"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"del\x7f", "del\\x7f"},
        {"back\\slash", "back\\x5cslash"},  // so an escape in the text cannot pose as ours
        // C1 controls as UTF-8 (NEL, CSI) and as lone bytes a terminal may obey.
        {"a\xc2\x85z", "a\\xc2\\x85z"},
        {"a\xc2\x9b"
         "31m",
         "a\\xc2\\x9b31m"},
        {"a\x9b"
         "31m",
         "a\\x9b31m"},
        {"\xc2\xa0", "\xc2\xa0"},  // U+00A0 is past the controls
        // Bytes of no well-formed sequence: cut short, overlong, surrogate.
        {"x\xe2\x9c", "x\\xe2\\x9c"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeControls(c.in), c.out) << c.out;
}

TEST(DecodeUtf8, GivesCodePointsOfWellFormedTextOnly) {
    EXPECT_EQ(DecodeUtf8("a\xc3\xa9\xe2\x80\xae\xf0\x9f\x8f\xa0"),
              std::u32string({U'a', 0xE9, 0x202E, 0x1F3E0}));
    EXPECT_EQ(DecodeUtf8(""), std::u32string());
    for (const char* bad : {"\xff", "\xc3", "\xe0\x80\x80", "\xf4\x90\x80\x80", "\xed\xbf\xbf"})
        EXPECT_FALSE(DecodeUtf8(bad)) << bad;
}

// The check reads plain ASCII in wide words: a byte past ASCII must be seen at every place of
// a text of every length around the word sizes, and a well-formed letter must pass there.
TEST(IsValidUtf8, SeesABytePastAsciiAtEveryPlaceOfEveryLength) {
    for (std::size_t length = 1; length <= 80; ++length) {
        EXPECT_TRUE(IsValidUtf8(std::string(length, 'a'))) << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::string text(length, 'a');
            text[at] = '\x80';  // a continuation byte with nothing before it
            EXPECT_FALSE(IsValidUtf8(text)) << length << " bytes, at " << at;
            if (at + 1 < length) {
                text[at] = '\xc3';
                text[at + 1] = '\xa9';
                EXPECT_TRUE(IsValidUtf8(text)) << length << " bytes, at " << at;
            }
        }
    }
    EXPECT_TRUE(IsValidUtf8(""));
}

TEST(DecodeUtf8Lenient, DecodesWellFormedTextAndReplacesWhatIsNot) {
    struct Case {
        std::string bytes;
        std::u32string points;
    } cases[] = {
        {"ab", U"ab"},
        {"\xC3\xB6\xE2\x82\xAC\xF0\x9F\x8E\xB2", U"ö€🎲"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80x", U"\uFFFD\uFFFD\uFFFDx"},          // a surrogate
        {"\xE2\x82", U"\uFFFD\uFFFD"},                      // cut short
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"a\xFF\xC3\xA9", U"a\uFFFD\u00E9"},                // decoding goes on after a bad byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8Lenient(c.bytes), c.points) << c.bytes;
        EXPECT_EQ(DecodeUtf8Lenient(EncodeUtf8(c.points)), c.points);
    }
}

}  // namespace
