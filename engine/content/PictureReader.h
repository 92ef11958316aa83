#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Resources.h"

namespace engine {

// PNG (and the other formats stb_image knows) into an RGBA8 Picture, rows top first.
class PictureReader {
public:
    // Larger pictures are refused: nothing the game draws needs more.
    static constexpr int kMaxSide = 4096;

    // Null, with the reason in `error`, when the bytes are no picture it can read.
    static std::shared_ptr<Picture> Parse(std::span<const uint8_t> bytes, std::string name,
                                          std::string* error = nullptr);
    // A picture named after the file's stem; a file that cannot be read is logged and loads
    // as nothing.
    static std::shared_ptr<Picture> Load(const std::filesystem::path& file);
};

}  // namespace engine
