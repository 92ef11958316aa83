/*
 * Builds the message as the problem, " at offset " and the decimal offset, and keeps the two parts
 * for callers that want them apart.
 */
#include "format/NrbfError.h"

namespace format {

NrbfError::NrbfError(std::size_t offset, const std::string& problem)
    : StorageError(problem + " at offset " + std::to_string(offset)),
      offset_(offset),
      problem_(problem) {}

}  // namespace format
