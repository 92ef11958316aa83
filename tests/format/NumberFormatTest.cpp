/*
 * Checks number-to-text and text-to-number conversion, first separately against tables of cases
 * and then against one another. Writing keeps at most seven significant digits and switches to an
 * exponent for very small or large magnitudes. Parsing returns an empty optional for text it
 * refuses. The last test sends generated bit patterns through both directions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "format/NumberFormat.h"

using format::NumberFormat;

namespace {

struct FormatCase {
    float value;
    const char* text;
};

TEST(NumberFormat, WritesTheGeneralForm) {
    // The exponent form starts above seven integer digits or below 0.0001, so 9999999 stays plain
    // and 10000000 becomes 1E+07. 12345678 is cut after its seventh digit and the 8 rounds it up
    // to 1.234568E+07. Trailing zeros are dropped, the exponent has at least two digits, and
    // negative zero loses its sign.
    const FormatCase cases[] = {
        {1.0f, "1"},
        {0.5f, "0.5"},
        {-2.25f, "-2.25"},
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {0.0001f, "0.0001"},
        {0.00005f, "5E-05"},
        {0.00012345f, "0.00012345"},
        {12345678.0f, "1.234568E+07"},
        {9999999.0f, "9999999"},
        {10000000.0f, "1E+07"},
        {123456.7f, "123456.7"},
        {1234567.0f, "1234567"},
        {100.0f, "100"},
        {-0.75f, "-0.75"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {3.4028235e38f, "3.402823E+38"},
        {-1.5e-10f, "-1.5E-10"},
        {1.4e-45f, "1.401298E-45"},  // smallest subnormal
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(NumberFormat::FormatGeneral(c.value), c.text) << "value " << c.value;
}

TEST(NumberFormat, RoundsHalfAwayFromZeroOnTheExactDigits) {
    // 10000005 is exactly representable: its 8th digit is a true tie.
    EXPECT_EQ(NumberFormat::FormatGeneral(10000005.0f), "1.000001E+07");
    // The digits 1.0000005 go to 1.000001 here too, so the sign plays no part; rounding half to
    // even would have given 1.000000.
    EXPECT_EQ(NumberFormat::FormatGeneral(-10000005.0f), "-1.000001E+07");
    // Rounding carries into a new leading digit and can cross into the exponent form.
    EXPECT_EQ(NumberFormat::FormatGeneral(9999999.5f), "1E+07");
    EXPECT_EQ(NumberFormat::FormatGeneral(0.099999999f), "0.1");
    // 0.0001f is slightly below 0.0001 but rounds to it, so stays without exponent.
    EXPECT_EQ(NumberFormat::FormatGeneral(0.000099999997f), "0.0001");
}

struct ParseCase {
    const char* text;
    double value;
};

TEST(NumberFormat, ParsesDecimalNumbers) {
    // Commas are skipped between the first digit and the point, wherever they stand, so 1,,2 is
    // 12. Digits may be missing on one side of the point. A number too small for a double becomes
    // 0, and a zero stays 0 however large its exponent.
    const ParseCase cases[] = {
        {"1", 1},
        {"0.5", 0.5},
        {"-2.25", -2.25},
        {"+3", 3},
        {"  7\t", 7},
        {"\n\r\v\f 8 ", 8},
        {"1,234.5", 1234.5},
        {"1,,2", 12},
        {"1,5", 15},  // a comma written by another format reads as a group separator
        {"1,.5", 1.5},
        {".5", 0.5},
        {"5.", 5},
        {"5E-05", 5e-05},
        {"1.234568E+07", 12345680},
        {"1e3", 1000},
        {"1E+3", 1000},
        {"007", 7},
        {"0.000", 0},
        {"1e-400", 0},
        {"0e999999999999", 0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const ParseCase& c : cases) {
        std::optional<double> parsed = NumberFormat::ParseDouble(c.text);
        // Stops the test on a refusal, since dereferencing an empty optional is undefined.
        ASSERT_TRUE(parsed.has_value()) << "\"" << c.text << "\"";
        EXPECT_DOUBLE_EQ(*parsed, c.value) << "\"" << c.text << "\"";
    }
}

TEST(NumberFormat, ParsesTheSymbolsAndSignedZero) {
    EXPECT_TRUE(std::isnan(*NumberFormat::ParseDouble("NaN")));
    EXPECT_EQ(*NumberFormat::ParseDouble(" Infinity "), HUGE_VAL);
    EXPECT_EQ(*NumberFormat::ParseDouble("-Infinity"), -HUGE_VAL);
    // Zero and negative zero compare equal, so the sign bit is tested instead. The sign also
    // survives underflow.
    EXPECT_TRUE(std::signbit(*NumberFormat::ParseDouble("-0")));
    EXPECT_TRUE(std::signbit(*NumberFormat::ParseDouble("-1e-999")));
}

TEST(NumberFormat, RefusesWhatIsNotANumber) {
    // A comma needs a digit before it and may not follow the point, blanks may surround a number
    // but not split it, and the symbols are case-sensitive and take no plus sign. 1E400 overflows
    // a double and is refused, not turned into infinity.
    const char* cases[] = {
        "",
        " ",
        "-",
        "+",
        ".",
        ",5",
        "1.2.3",
        "1.2,3",
        "- 5",
        "5-",
        "1e",
        "1e+",
        "e5",
        "1 2",
        "0x10",
        "(5)",
        "nan",
        "infinity",
        "+Infinity",
        "1E400",
        "1e99999999999",
        "1\xc2\xa0",
        "\xef\xbc\x91",  // a no-break space, a full-width digit
    };
    for (const char* text : cases)
        EXPECT_FALSE(NumberFormat::ParseDouble(text).has_value()) << "\"" << text << "\"";
}

TEST(NumberFormat, NarrowsTo32Bits) {
    EXPECT_EQ(*NumberFormat::ParseSingle("0.1"), 0.1f);
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so narrowing gives infinity
    // where ParseDouble would refuse only a double overflow.
    EXPECT_EQ(*NumberFormat::ParseSingle("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(*NumberFormat::ParseSingle("-1e39"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(*NumberFormat::ParseSingle("3.4028235e38"), 3.4028235e38f);
    EXPECT_FALSE(NumberFormat::ParseSingle("abc").has_value());
}

TEST(NumberFormat, WrittenNumbersReadBackWithinSevenDigits) {
    // Every written form parses back to the value it was written from, to the
    // seven digits kept, so a record survives a save and a load.
    std::uint32_t bits = 0x9E3779B9u;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, and the fixed start gives the same patterns on
        // each run.
        bits = bits * 1664525u + 1013904223u;
        float value;
        static_assert(sizeof value == sizeof bits);
        // Copies the bits without converting the number, so a pattern can also be a NaN, an
        // infinity or a subnormal.
        std::memcpy(&value, &bits, sizeof value);
        std::string text = NumberFormat::FormatGeneral(value);
        std::optional<float> back = NumberFormat::ParseSingle(text);
        ASSERT_TRUE(back.has_value()) << text;
        // NaN must be handled first: it fails the comparisons below and would end in the last
        // branch, where EXPECT_LE fails.
        if (std::isnan(value)) {
            EXPECT_TRUE(std::isnan(*back)) << text;
        } else if (std::isinf(value) || std::fabs(value) < std::numeric_limits<float>::min()) {
            // Infinity minus infinity is NaN, and subnormals have too few bits for a relative
            // bound, so just finiteness is compared.
            EXPECT_EQ(std::isinf(*back), std::isinf(value)) << text;
        } else {
            // Rounding to seven digits moves a value by at most 5e-7 of its size, worst near a
            // leading 1.000000, and reading back into a float adds up to about 6e-8; 6e-7 covers
            // both.
            EXPECT_LE(std::fabs(*back - value), std::fabs(value) * 6e-7f) << text;
        }
    }
}

}  // namespace
