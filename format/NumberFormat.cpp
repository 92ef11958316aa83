/*
 * Formats 32-bit floats as short decimal text and parses decimal text into floating point.
 * Formatting takes exact digits from to_chars, rounds them itself and then lays them out plainly
 * or with an exponent. Parsing reduces the text to a sign, a digit string and a power of ten, and
 * gives from_chars that normalised form. Neither direction depends on the locale or keeps state
 * between calls.
 */
#include "format/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace format {

namespace {

constexpr int kSignificantDigits = 7;

bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

// Matches the exact spelling only, so "+Infinity" and "nan" give nothing.
std::optional<double> ParseSymbol(std::string_view text) {
    text = Trim(text);
    if (text == "NaN") return std::nan("");
    if (text == "Infinity") return HUGE_VAL;
    if (text == "-Infinity") return -HUGE_VAL;
    return std::nullopt;
}

}  // namespace

std::string NumberFormat::FormatGeneral(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";

    // The exact decimal expansion of the float (119 digits after the first are
    // enough for every float), so rounding at the 7th digit sees true digits.
    char buffer[160];
    // The sign is left out here and put back when the text is assembled.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(double{value}),
                                   std::chars_format::scientific, 119);
    (void)ec;  // the buffer is large enough
    std::string digits;
    digits.reserve(kSignificantDigits + 1);
    const char* p = buffer;
    // Keeps eight digits, the seven to show and the one that decides rounding. 16777216 gives
    // 16777216 with exponent 7, rounds to 1677722 and ends as "1.677722E+07".
    for (; p < end && *p != 'e'; ++p)
        if (IsDigit(*p) && digits.size() < kSignificantDigits + 1) digits += *p;
    // p is at the "e"; to_chars always writes a sign after it.
    int exponent = 0;
    std::from_chars(p + 2, end, exponent);
    if (p[1] == '-') exponent = -exponent;

    const bool roundUp = digits[kSignificantDigits] >= '5';
    digits.resize(kSignificantDigits);
    if (roundUp) {
        int i = kSignificantDigits - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            // All seven digits were nines and are now zeros: 0000000 becomes 1000000 with the
            // exponent one higher. This must come before the layout is chosen, which depends on
            // the rounded exponent.
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    if (exponent >= -4 && exponent < kSignificantDigits) {
        if (exponent < 0) {
            out += "0.";
            // Digits 123 with exponent -3 need two zeros after the point: "0.00123".
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            // Digits before the point: 15 with exponent 2 is padded to "150", 1234 with exponent 1
            // is split into "12.34".
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out.append(digits, 0, whole);
                out += '.';
                out.append(digits, whole);
            }
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        const int magnitude = std::abs(exponent);
        // The exponent has at least two digits, as in "1E-05".
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    }
    return out;
}

std::optional<double> NumberFormat::ParseDouble(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsWhite(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    // Digits of the mantissa without leading zeros, and where the point sits
    // among them.
    std::string mantissa;
    // "0.0012" gives mantissa 12 and position -2, "1,250" gives 1250 and 4.
    long long pointPosition = 0;
    bool sawDigit = false, sawPoint = false;
    // A second point, or a comma before the first digit or after the point, ends the scan. Group
    // sizes are not checked: "1,2,3" reads as 123.
    for (; i < n; ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            sawDigit = true;
            if (mantissa.empty() && c == '0') {
                if (sawPoint) --pointPosition;
            } else {
                mantissa += c;
                if (!sawPoint) ++pointPosition;
            }
        } else if (c == '.' && !sawPoint) {
            sawPoint = true;
        } else if (c == ',' && sawDigit && !sawPoint) {
            // group separator: ignored
        } else {
            break;
        }
    }
    // The whole text is passed on, since the sign is part of "-Infinity".
    if (!sawDigit) return ParseSymbol(text);

    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
        if (j < n && IsDigit(text[j])) {
            // The exponent stops growing at six digits, so a long run cannot overflow it; the
            // remaining digits are still consumed.
            for (; j < n && IsDigit(text[j]); ++j)
                if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
            if (negativeExponent) exponent = -exponent;
            i = j;
        }
        // Without digits the "E" is not part of the number (and fails below).
    }
    while (i < n && IsWhite(text[i])) ++i;
    if (i != n) return ParseSymbol(text);

    const double zero = negative ? -0.0 : 0.0;
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    // Only zeros were read, so the exponent does not matter, but the sign is kept.
    if (mantissa.empty()) return zero;

    // value = 0.mantissa * 10^scale
    const long long scale = pointPosition + exponent;
    // The mantissa starts with a nonzero digit, so the value lies between 10^(scale-1) and
    // 10^scale. Past these limits the outcome is certain; nearer ones are left to from_chars.
    if (scale > 310) return std::nullopt;  // beyond any 64-bit float
    if (scale < -330) return zero;

    std::string normal = "0." + mantissa + "e" + std::to_string(scale);
    double value = 0;
    auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // from_chars reports too large and too small alike; the sign of the scale tells them apart.
    if (ec == std::errc::result_out_of_range) {
        if (scale < 0) return zero;
        return std::nullopt;
    }
    if (ec != std::errc() || end != normal.data() + normal.size()) return std::nullopt;
    return negative ? -value : value;
}

std::optional<float> NumberFormat::ParseSingle(std::string_view text) {
    std::optional<double> value = ParseDouble(text);
    if (!value) return std::nullopt;
    return static_cast<float>(*value);
}

}  // namespace format
