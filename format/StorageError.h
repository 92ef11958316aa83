#pragma once

#include <stdexcept>
#include <string>

namespace format {

// Any failure of the building files: a file that cannot be opened, read or
// written, or bytes that are not a building stream of the expected kind.
class StorageError : public std::runtime_error {
public:
    explicit StorageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace format
