#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Resources.h"

namespace engine {

// A strict reader of RIFF/WAVE files: PCM of 8 or 16 bits, or 32-bit float (also in the
// extensible layout), mono or stereo. Anything it cannot vouch for (a chunk running past the
// end, sizes that disagree, an unknown encoding) is refused rather than guessed at.
class WavReader {
public:
    static constexpr size_t kMaxFileBytes = 256u << 20;

    // Null, with the reason in `error`, when the bytes are not such a file.
    static std::shared_ptr<Sound> Parse(std::span<const uint8_t> bytes, std::string name,
                                        std::string* error = nullptr);
    // A clip named after the file's stem; a file that cannot be read or parsed is logged and
    // loads as nothing.
    static std::shared_ptr<Sound> Load(const std::filesystem::path& file);
    // Adds every .wav file of the folder to the resources; returns how many loaded.
    static int LoadFolder(Resources& resources, const std::filesystem::path& folder);
};

}  // namespace engine
