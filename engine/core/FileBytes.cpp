/*
 * Loads a file whole or gives nothing, comparing its reported size with the limit before a buffer
 * is allocated.
 */
#include "engine/core/FileBytes.h"

#include <fstream>
#include <system_error>

namespace engine {

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& file,
                                                  size_t maxBytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<uint8_t>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail("cannot be opened (" + ec.message() + ")");
    if (size > maxBytes) return fail("is larger than " + std::to_string(maxBytes) + " bytes");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be opened");
    std::vector<uint8_t> bytes(size);
    // A file that shrank since it was measured fails here, because a short read sets the stream's
    // fail bit; one that grew is cut at the measured size.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return fail("cannot be read");
    return bytes;
}

}  // namespace engine
