#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Resources.h"

namespace engine {

// Reads RIFF/WAVE files through SDL's decoder (PCM, float, ADPCM, mu-law and a-law; mono or
// stereo) into floats at the file's rate. A file that SDL refuses, that is cut short, or that
// holds samples which are not numbers loads as nothing, with the reason.
class WavReader {
public:
    static constexpr size_t kMaxFileBytes = 256u << 20;

    // Null, with the reason in `error`, when the bytes are not such a file.
    static std::shared_ptr<Sound> Parse(std::span<const uint8_t> bytes, std::string name,
                                        std::string* error = nullptr);
    // A clip named after the file's stem, decoded from the file the first time anything of it is
    // read. A file that is missing or too large is logged and loads as nothing; one that cannot be
    // read or parsed is logged when it is first read, and reads as no samples at rate 0.
    static std::shared_ptr<Sound> Load(const std::filesystem::path& file);
    // Adds every .wav file of the folder to the resources, as Load does; returns how many.
    static int LoadFolder(Resources& resources, const std::filesystem::path& folder);
};

}  // namespace engine
