#pragma once
#include <cstddef>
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
    static constexpr size_t kMaxFileBytes = size_t(1) << 28;

    // Null, with the reason in `error`, when the bytes are no picture it can read.
    static std::shared_ptr<Picture> Parse(std::span<const uint8_t> bytes, std::string name,
                                          std::string* error = nullptr);
    // A picture named after the file's stem and sized by the file's header, whose pixels are
    // decoded from the file's bytes (kept until then) the first time they are read. A file that
    // cannot be read, or whose header is no picture Parse would take, is logged and loads as
    // nothing; one damaged past its header is logged when its pixels are first read, and they
    // read as empty.
    static std::shared_ptr<Picture> Load(const std::filesystem::path& file);
};

}  // namespace engine
