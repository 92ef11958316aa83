#pragma once

#include <cstddef>
#include <string>

#include "format/StorageError.h"

namespace format {

// A malformed or unexpected binary stream. The message names what was wrong and
// ends with the byte offset at which it was found.
class NrbfError : public StorageError {
public:
    NrbfError(std::size_t offset, const std::string& problem);

    std::size_t Offset() const { return offset_; }
    const std::string& Problem() const { return problem_; }

private:
    std::size_t offset_;
    std::string problem_;
};

}  // namespace format
