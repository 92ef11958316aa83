#pragma once

#include <string>
#include <string_view>

namespace server::fuzz {

// Feeds any bytes to the server's file name rules and its name list merge.
// The bytes are taken as lines: the file name rules judge each line as a file
// name and as a building name, and must never let through a name that could
// leave the data folder, hide its letters or carry control characters; the
// lines before the first empty one are the stored list, the rest an upload,
// and the merge must add exactly the shareable names the stored list lacks,
// each once, in upload order. Returns an empty string when all hold, else what
// went wrong.
std::string CheckStoredNames(std::string_view bytes);

}  // namespace server::fuzz
