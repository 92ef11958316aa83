#pragma once

#include <optional>
#include <string>
#include <vector>

namespace topple {

// A single-dimensional array of text as the building file holds it: one element
// record per entry. An entry may be absent (a null in the stream).
using StringArray = std::vector<std::optional<std::string>>;

}  // namespace topple
