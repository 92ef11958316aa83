#pragma once

#include <string>

#include "format/StringArray.h"
#include "format/StringList.h"

namespace format {

// Writes building files (a string array) and name lists (the growable string
// list) as binary streams, byte for byte as the other copies of the game write
// them. Throws StorageError when a text is not valid UTF-8 or is too long for
// the stream.
class NrbfWriter {
public:
    static std::string Write(const StringArray& array);
    static std::string Write(const StringList& list);

    // Append one whole stream to out.
    static void AppendTo(std::string& out, const StringArray& array);
    static void AppendTo(std::string& out, const StringList& list);
};

}  // namespace format
