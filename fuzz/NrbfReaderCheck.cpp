/*
 * Reads the same bytes from memory and through a FILE, and requires the same value or the same
 * error from both. Attempt turns either result into an Outcome so that they can be compared. A
 * value then goes to CheckValue, which writes and rereads it and passes its texts on to CheckTexts
 * and CheckNumber. The Check functions return an empty string for a pass, and the first other
 * result ends the run.
 */
#include "fuzz/NrbfReaderCheck.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

#include "format/ElementRecord.h"
#include "format/NrbfError.h"
#include "format/NrbfReader.h"
#include "format/NrbfWriter.h"
#include "format/NumberFormat.h"

namespace format::fuzz {

namespace {

// One reading's result: either a value with an empty error, or no value and an error that is never
// empty. The offset stays 0 unless an NrbfError set it.
struct Outcome {
    std::optional<NrbfValue> value;
    std::string error;
    std::size_t offset = 0;
};

// Only an NrbfError becomes an Outcome; any other exception travels on to CheckNrbfReader, which
// reports it as unexpected.
template <class ReadFn>
Outcome Attempt(ReadFn read) {
    Outcome outcome;
    try {
        outcome.value = read();
    } catch (const NrbfError& e) {
        outcome.error = e.what();
        outcome.offset = e.Offset();
        if (outcome.error.empty()) outcome.error = "(empty message)";
    }
    return outcome;
}

Outcome ReadThroughFile(std::string_view bytes) {
    std::string copy(bytes);
    // fmemopen may refuse a size of zero, so empty input is read from an empty temporary file. The
    // stream works directly on the copy's buffer, which therefore has to outlive it.
    std::FILE* file = copy.empty() ? std::tmpfile() : fmemopen(copy.data(), copy.size(), "rb");
    if (file == nullptr) return {std::nullopt, "(no file)"};
    Outcome outcome = Attempt([&] {
        NrbfInput input(file, 3);
        return NrbfReader::Read(input);
    });
    std::fclose(file);
    return outcome;
}

std::string CheckNumber(std::string_view piece) {
    std::optional<float> value = NumberFormat::ParseSingle(piece);
    // Text that is not a number is no failure; the check is only about numbers that were accepted.
    if (!value) return "";
    const std::string text = NumberFormat::FormatGeneral(*value);
    std::optional<float> back = NumberFormat::ParseSingle(text);
    if (!back) return "a written number does not parse: " + text;
    // Only being NaN or not is compared, not the value itself.
    if (std::isnan(*value) != std::isnan(*back)) return "NaN does not survive: " + text;
    return "";
}

std::string CheckTexts(const StringArray& texts) {
    std::size_t checked = 0;
    for (const StringArray::Present& present : texts.PresentEntries()) {
        const std::optional<std::string>& text = present.text;
        // The eighth text is still checked and the ninth ends the loop, which bounds the work on a
        // large array.
        if (++checked > 8) break;
        try {
            // The result is dropped: reading the record or refusing it with a StorageError are
            // both fine, and anything else thrown reaches CheckNrbfReader.
            ElementRecord::ParseForRebuild(*text);
        } catch (const StorageError&) {
        }
        for (std::string_view piece : ElementRecord::Split(*text))
            if (std::string failure = CheckNumber(piece); !failure.empty()) return failure;
    }
    return "";
}

std::string CheckValue(const NrbfValue& value) {
    // The visit picks the Write overload for the type held, so one line serves arrays and lists.
    std::string written = std::visit([](const auto& v) { return NrbfWriter::Write(v); }, value);
    NrbfValue reread;
    try {
        reread = NrbfReader::Read(written);
    } catch (const NrbfError& e) {
        return std::string("what was read does not read back: ") + e.what();
    }
    if (!(reread == value)) return "what was read reads back differently";
    // The second writing is compared with the first, not with the input bytes.
    if (std::visit([](const auto& v) { return NrbfWriter::Write(v); }, reread) != written)
        return "writing again gives other bytes";

    if (const auto* array = std::get_if<StringArray>(&value)) {
        // The reader for one fixed kind must agree with the general one on the same bytes.
        if (NrbfReader::ReadStringArray(written) != *array) return "the building read differs";
        return CheckTexts(*array);
    }
    const auto& list = std::get<StringList>(value);
    if (list.Count() > list.Capacity()) return "more names than capacity";
    if (!(NrbfReader::ReadStringList(written) == list)) return "the list read differs";
    return CheckTexts(list.Items());
}

}  // namespace

std::string CheckNrbfReader(std::string_view bytes) {
    try {
        Outcome memory = Attempt([&] { return NrbfReader::Read(bytes); });
        Outcome file = ReadThroughFile(bytes);
        // Two successes both have an empty error, so this also passes when neither reading failed.
        if (memory.error != file.error)
            return "memory and file input fail differently: \"" + memory.error + "\" vs \"" +
                   file.error + "\"";
        if (memory.value.has_value() != file.value.has_value() ||
            (memory.value && !(*memory.value == *file.value)))
            return "memory and file input read differently";

        // An offset equal to the size is allowed: it points at the end of the input.
        if (memory.offset > bytes.size())
            return "an error offset lies past the input: " + memory.error;

        // Short input is also tried as a number directly, so the number parser gets bytes that did
        // not come out of a valid stream.
        if (bytes.size() < 64)
            if (std::string failure = CheckNumber(bytes); !failure.empty()) return failure;

        if (!memory.value) return "";
        return CheckValue(*memory.value);
    } catch (const std::exception& e) {
        return std::string("unexpected exception: ") + e.what();
    }
}

}  // namespace format::fuzz
