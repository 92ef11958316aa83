/*
 * Builds error texts such as "bad tag at offset 12", keeping both parts.
 */
#include "game/storage/NrbfError.h"

namespace topple {

NrbfError::NrbfError(std::size_t offset, const std::string& problem)
    : StorageError(problem + " at offset " + std::to_string(offset)),
      offset_(offset),
      problem_(problem) {}

}  // namespace topple
