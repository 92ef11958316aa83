#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The whole of a file in one read, when it holds at most `maxBytes`. A file that cannot be opened
// or read, or that is larger, reads as nothing, with the reason in `error` ("cannot be opened
// (<system's reason>)", "is larger than <maxBytes> bytes", "cannot be read").
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& file,
                                                  size_t maxBytes, std::string* error = nullptr);

}  // namespace engine
