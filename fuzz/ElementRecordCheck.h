#pragma once

#include <string>
#include <string_view>

namespace format::fuzz {

// Feeds any text to the element record parser as a building from another
// player would bring it, and checks what must hold: the pieces join back to
// the text; the rebuild either reads its numbers or fails with a
// StorageError; a record written from what it read reads back the same
// numbers (to the seven digits the record keeps) and the same material.
// Returns an empty string when all hold, else what went wrong.
std::string CheckElementRecord(std::string_view text);

}  // namespace format::fuzz
