#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/core/ChildProcess.h"
#include "format/Utf8.h"
#include "server/NameText.h"

using server::NameText;

namespace {

std::string Utf8Of(const std::string& hexCodePoints) {
    std::u32string points;
    std::istringstream in(hexCodePoints);
    for (std::string hex; in >> hex;)
        points.push_back(static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
    return format::EncodeUtf8(points);
}

TEST(NameText, ComposedAndDecomposedNamesBecomeOne) {
    struct Case {
        const char* in;
        const char* nfc;
    };
    const Case cases[] = {
        {"caf\u00e9", "caf\u00e9"},
        {"cafe\u0301", "caf\u00e9"},
        {"Tower", "Tower"},
        // Two marks in the wrong order still meet their letter.
        {"a\u0323\u0302", "\u1ead"},
        {"a\u0302\u0323", "\u1ead"},
        // A mark of the same class between them blocks the second one.
        {"a\u0301\u0301", "\u00e1\u0301"},
        {"\u0415\u0308", "\u0401"},        // Cyrillic
        {"\u03b1\u0301", "\u03ac"},        // Greek
        {"\u1100\u1161\u11a8", "\uac01"},  // Hangul jamo to a syllable
        {"\u212b", "\u00c5"},              // a singleton: the angstrom sign
        // Not UTF-8: left byte for byte for the name rules to refuse.
        {"caf\xc3", "caf\xc3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(NameText::Nfc(c.in), c.nfc);
    }
}

TEST(NameText, ANameWithNothingToSeeIsNotVisible) {
    struct Case {
        const char* name;
        bool visible;
    };
    const Case cases[] = {
        {"Tower", true},
        {"\u3164", false},
        {"\u115f\u1160", false},
        {"\uffa0\uffa0", false},
        {"\u200b\u200c\u200d\u2060", false},
        {"\u3164 \u00a0\u3000", false},
        {"\u0301\u0302", false},  // marks with nothing to sit on
        {"", false},
        {"\u3164x", true},
        {"\ud55c", true},
        {"\xff", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NameText::HasVisibleCharacter(c.name), c.visible);
    }
}

// The conformance file of the Unicode data, when this machine has it: for every line,
// c2 == NFC(c1) == NFC(c2) == NFC(c3) and c4 == NFC(c4) == NFC(c5).
TEST(NameText, NfcMatchesTheUnicodeConformanceData) {
    const std::filesystem::path data = "/usr/share/unicode/NormalizationTest.txt.bz2";
    if (!std::filesystem::exists(data)) GTEST_SKIP() << data << " is not installed (unicode-data)";
    const engine::ProcessResult text = engine::RunProcess({"bzcat", data.string()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    std::istringstream lines(text.out);
    std::size_t checked = 0, failed = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#' || line[0] == '@') continue;
        std::string column[5];
        std::istringstream fields(line);
        for (std::string& c : column) std::getline(fields, c, ';');
        std::string c[5];
        for (int i = 0; i < 5; ++i) c[i] = Utf8Of(column[i]);
        const bool ok = NameText::Nfc(c[0]) == c[1] && NameText::Nfc(c[1]) == c[1] &&
                        NameText::Nfc(c[2]) == c[1] && NameText::Nfc(c[3]) == c[3] &&
                        NameText::Nfc(c[4]) == c[3];
        if (!ok && ++failed <= 5) ADD_FAILURE() << line;
        ++checked;
    }
    EXPECT_EQ(failed, 0u);
    EXPECT_GT(checked, 10000u);
}

}  // namespace
