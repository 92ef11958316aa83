#pragma once

#include <string>
#include <string_view>

namespace format::fuzz {

// Feeds any bytes to the stream reader and checks what must hold for every
// input: it either reads a value or fails with an NrbfError inside the input;
// memory and file input agree; what it reads writes back to a stream that
// reads the same and writes the same bytes again; the record and number
// parsers take whatever texts came out. Returns an empty string when all hold,
// else what went wrong.
std::string CheckNrbfReader(std::string_view bytes);

}  // namespace format::fuzz
