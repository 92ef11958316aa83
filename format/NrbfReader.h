#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "format/NrbfInput.h"
#include "format/StringArray.h"
#include "format/StringList.h"

namespace format {

// The root value of a stream: a building file or a name list.
using NrbfValue = std::variant<StringArray, StringList>;

// The strict reader of building files and name lists. It accepts the records
// those files are made of (strings, references to earlier strings, the three
// null records, the list's class record, its items array inline or referenced)
// and nothing else, and stops at the first message end. Every failure is an
// NrbfError naming what was wrong and where.
class NrbfReader {
public:
    // A limit that no honest file comes near; it keeps a small hostile stream
    // from making the reader hold far more than the stream's own bytes.
    static constexpr std::size_t kMaxCopiedTextBytes = 16u << 20;

    // No limit on the texts of a stream beyond what its bytes carry.
    static constexpr std::size_t kAnyCount = SIZE_MAX;

    // A stream whose array holds more than maxTexts texts (strings and references to them) fails
    // as soon as the one past it is met, before it is copied.
    static NrbfValue Read(NrbfInput& input, std::size_t maxTexts = kAnyCount);
    // These fail the kind check when the stream holds the other kind.
    static StringArray ReadStringArray(NrbfInput& input, std::size_t maxTexts = kAnyCount);
    static StringList ReadStringList(NrbfInput& input, std::size_t maxTexts = kAnyCount);

    static NrbfValue Read(std::string_view bytes, std::size_t maxTexts = kAnyCount);
    static StringArray ReadStringArray(std::string_view bytes, std::size_t maxTexts = kAnyCount);
    static StringList ReadStringList(std::string_view bytes, std::size_t maxTexts = kAnyCount);
};

}  // namespace format
