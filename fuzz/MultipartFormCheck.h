#pragma once

#include <string>
#include <string_view>

namespace server::fuzz {

// Feeds any bytes to the server's multipart form reader: the first line is the boundary, the
// rest the body. The parts must lie inside the body, in order, and never overlap; and the file
// name that the upload limit is chosen by, taken from any start of the body, must be the first
// part's file name whenever both are known. Returns an empty string when all hold, else what
// went wrong.
std::string CheckMultipartForm(std::string_view bytes);

}  // namespace server::fuzz
