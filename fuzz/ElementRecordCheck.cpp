/*
 * Reads a record, writes a new one from the parsed values and reads that again, then compares the
 * two readings. CheckElementRecord returns the message of the first rule that fails. A text that
 * the parser refuses with a reason ends the check early as a pass.
 */
#include "fuzz/ElementRecordCheck.h"

#include <cmath>
#include <vector>

#include "format/ElementRecord.h"
#include "format/StorageError.h"

namespace format::fuzz {

namespace {

// The record keeps seven significant digits, so a second reading may differ
// from the first by the rounding of the last one.
bool SameNumber(float a, float b) {
    // NaN is unequal even to itself, so a pair of them has to be matched here.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    // Infinity minus infinity is NaN and would fail the tolerance below, so infinities match only
    // by plain equality, sign included.
    if (std::isinf(a) || std::isinf(b)) return a == b;
    // The allowance grows with the numbers: 2000 and 2000.001 differ by about 0.001 where 0.002 is
    // allowed. The fixed bound is for values next to zero, where floats have fewer digits.
    return std::fabs(a - b) <= 1e-6f * std::fmax(std::fabs(a), std::fabs(b)) ||
           std::fabs(a - b) < 1e-37f;
}

}  // namespace

std::string CheckElementRecord(std::string_view text) {
    try {
        std::string joined;
        const std::vector<std::string_view> pieces = ElementRecord::Split(text);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Separators go only between pieces, so a record that ends in one matches only if
            // Split returns an empty last piece.
            if (i > 0) joined += ElementRecord::kSeparator;
            joined += pieces[i];
        }
        if (joined != text) return "the pieces do not join back to the record";

        ElementRecord::Rebuild first;
        try {
            first = ElementRecord::ParseForRebuild(text);
        } catch (const StorageError& e) {
            if (std::string_view(e.what()).empty()) return "a refusal without a reason";
            return "";
        }

        ElementRecord written;
        written.buildingName = "B";
        written.position = first.position;
        written.size = first.size;
        written.materialName = first.materialResource.value_or("");
        written.userName = "U";
        // The form follows the first reading: the material must come back present or absent as it
        // was, since the last comparison takes in both cases.
        std::string record =
            first.materialResource ? written.ToFileForm() : written.ToSettingsForm();
        if (!first.materialResource) record.pop_back();  // ends after piece 7, as it came
        ElementRecord::Rebuild second;
        try {
            second = ElementRecord::ParseForRebuild(record);
        } catch (const StorageError& e) {
            // Unlike the first reading, a refusal here is a failure, because the record was
            // written by ElementRecord itself.
            return std::string("a written record does not read back: ") + e.what();
        }
        for (int i = 0; i < 3; ++i)
            if (!SameNumber(first.position[i], second.position[i]) ||
                !SameNumber(first.size[i], second.size[i]))
                return "a number reads back differently: " + record;
        if (first.materialResource != second.materialResource)
            return "the material reads back differently: " + record;
        return "";
    } catch (const std::exception& e) {
        return std::string("unexpected exception: ") + e.what();
    }
}

}  // namespace format::fuzz
