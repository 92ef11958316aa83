#include "engine/audio/WavReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct WavError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
bool Tag(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
// The tail shared by the sub-format identifiers of the extensible layout.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct Format {
    uint16_t encoding = 0;  // kPcm or kFloat
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bits = 0;
    uint16_t blockAlign = 0;
};

Format ReadFormat(const uint8_t* p, uint32_t size) {
    if (size < 16) throw WavError("format chunk too short");
    Format f;
    uint16_t tag = U16(p);
    f.channels = U16(p + 2);
    f.sampleRate = U32(p + 4);
    uint32_t byteRate = U32(p + 8);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (tag == kExtensible) {
        if (size < 40 || U16(p + 16) < 22) throw WavError("extensible format chunk too short");
        uint16_t validBits = U16(p + 18);
        if (validBits != f.bits) throw WavError("padded samples are not supported");
        tag = U16(p + 24);
        if (std::memcmp(p + 26, kGuidTail, sizeof kGuidTail) != 0)
            throw WavError("unknown sub-format");
    }
    if (tag != kPcm && tag != kFloat)
        throw WavError("encoding " + std::to_string(tag) + " is not supported");
    f.encoding = tag;
    if (f.channels != 1 && f.channels != 2)
        throw WavError(std::to_string(f.channels) + " channels are not supported");
    if (f.sampleRate < 1000 || f.sampleRate > 384000) throw WavError("sample rate out of range");
    if (tag == kPcm && f.bits != 8 && f.bits != 16)
        throw WavError(std::to_string(f.bits) + "-bit PCM is not supported");
    if (tag == kFloat && f.bits != 32)
        throw WavError(std::to_string(f.bits) + "-bit float is not supported");
    if (f.blockAlign != f.channels * f.bits / 8)
        throw WavError("block size disagrees with the format");
    if (byteRate != f.sampleRate * f.blockAlign)
        throw WavError("byte rate disagrees with the format");
    return f;
}

std::vector<float> Decode(const Format& f, const uint8_t* p, uint32_t size) {
    if (size % f.blockAlign != 0) throw WavError("data is not a whole number of sample frames");
    size_t count = size / (f.bits / 8);
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i) {
        if (f.encoding == kFloat) {
            float v;
            std::memcpy(&v, p + i * 4, 4);  // little-endian hosts only, like the rest of the engine
            if (!std::isfinite(v)) throw WavError("a float sample is not a finite number");
            out[i] = std::clamp(v, -1.0f, 1.0f);
        } else if (f.bits == 8) {
            out[i] = (static_cast<int>(p[i]) - 128) / 128.0f;
        } else {
            out[i] = static_cast<int16_t>(U16(p + i * 2)) / 32768.0f;
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<Sound> WavReader::Parse(std::span<const uint8_t> bytes, std::string name,
                                        std::string* error) {
    try {
        if (bytes.size() > kMaxFileBytes) throw WavError("file too large");
        if (bytes.size() < 12) throw WavError("too short for a RIFF header");
        const uint8_t* b = bytes.data();
        if (!Tag(b, "RIFF") || !Tag(b + 8, "WAVE")) throw WavError("not a RIFF/WAVE file");
        uint64_t end = uint64_t{U32(b + 4)} + 8;
        if (end > bytes.size()) throw WavError("RIFF size runs past the end of the file");

        std::optional<Format> format;
        std::optional<std::vector<float>> samples;
        uint64_t at = 12;
        while (at < end) {
            if (end - at < 8) throw WavError("truncated chunk header");
            uint32_t size = U32(b + at + 4);
            const uint8_t* body = b + at + 8;
            uint64_t next = at + 8 + size + (size & 1u);
            if (at + 8 + size > end) throw WavError("chunk runs past the end of the file");
            if (Tag(b + at, "fmt ")) {
                if (format) throw WavError("second format chunk");
                format = ReadFormat(body, size);
            } else if (Tag(b + at, "data")) {
                if (!format) throw WavError("data chunk before the format chunk");
                if (samples) throw WavError("second data chunk");
                samples = Decode(*format, body, size);
            }
            at = std::min(next, end);  // a missing pad byte at the very end is tolerated
        }
        if (!format) throw WavError("no format chunk");
        if (!samples) throw WavError("no data chunk");
        return std::make_shared<Sound>(std::move(name), static_cast<int>(format->sampleRate),
                                       format->channels, std::move(*samples));
    } catch (const WavError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

std::shared_ptr<Sound> WavReader::Load(const std::filesystem::path& file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    std::string why;
    std::shared_ptr<Sound> sound;
    if (ec) {
        why = ec.message();
    } else if (size > kMaxFileBytes) {
        why = "file too large";
    } else {
        std::vector<uint8_t> bytes(size);
        std::ifstream in(file, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
            why = "cannot be read";
        } else {
            sound = Parse(bytes, file.stem().string(), &why);
        }
    }
    if (!sound) Log::Error("Cannot load the sound " + file.string() + ": " + why);
    return sound;
}

int WavReader::LoadFolder(Resources& resources, const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        auto ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (entry.is_regular_file() && ext == ".wav") files.push_back(entry.path());
    }
    if (ec) Log::Warning("Cannot list the sounds in " + folder.string() + ": " + ec.message());
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const auto& f : files) {
        if (auto sound = Load(f)) {
            resources.Add(std::move(sound));
            ++loaded;
        }
    }
    return loaded;
}

}  // namespace engine
