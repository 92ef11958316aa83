#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace format {

// The number pieces of element records. The format is fixed to the invariant
// one on every device (point as decimal separator, comma as group separator,
// "-" and "+" as signs) so that records read back the same wherever they go.
class NumberFormat {
public:
    // The general form of a 32-bit float: 7 significant digits (half away from
    // zero), trailing zeros dropped, an "E+07" style exponent when the rounded
    // magnitude is below 0.0001 or at least 10 000 000, "0" for either zero,
    // and "NaN", "Infinity", "-Infinity".
    static std::string FormatGeneral(float value);

    // A decimal number with white space around it, a leading sign, a decimal
    // point, group separators in the integer part and an exponent; or one of
    // "NaN", "Infinity", "-Infinity". Empty when it does not parse or is too
    // large for a 64-bit float.
    static std::optional<double> ParseDouble(std::string_view text);

    // ParseDouble narrowed to 32 bits (too large a value becomes infinite).
    static std::optional<float> ParseSingle(std::string_view text);
};

}  // namespace format
