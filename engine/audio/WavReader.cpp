#include "engine/audio/WavReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Frees what SDL hands out, on every path.
struct SdlBuffer {
    Uint8* data = nullptr;
    ~SdlBuffer() { SDL_FreeWAV(data); }
};

}  // namespace

std::shared_ptr<Sound> WavReader::Parse(std::span<const uint8_t> bytes, std::string name,
                                        std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<Sound> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (bytes.size() < 12) return fail("too short to be a WAVE file");
    if (bytes.size() > kMaxFileBytes) return fail("file too large");
    // SDL's reader decodes every common encoding (PCM, float, ADPCM, mu-law, a-law); a file whose
    // chunks run past its end is refused rather than read in part.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
    SDL_SetHint(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "strict");
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!in) return fail(SDL_GetError());
    SDL_AudioSpec fileFormat{};
    SdlBuffer raw;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(in, 1, &fileFormat, &raw.data, &length)) return fail(SDL_GetError());
    if (fileFormat.channels != 1 && fileFormat.channels != 2)
        return fail(std::to_string(fileFormat.channels) + " channels are not supported");
    if (fileFormat.freq < 1000 || fileFormat.freq > 384000) return fail("sample rate out of range");

    // To floats, keeping the rate and the channels.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels, fileFormat.freq,
                          AUDIO_F32SYS, fileFormat.channels, fileFormat.freq) < 0)
        return fail(SDL_GetError());
    std::vector<uint8_t> converted(size_t(length) * size_t(std::max(cvt.len_mult, 1)));
    std::memcpy(converted.data(), raw.data, length);
    cvt.buf = converted.data();
    cvt.len = int(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return fail(SDL_GetError());
    size_t bytesOut = cvt.needed ? size_t(cvt.len_cvt) : size_t(length);
    std::vector<float> samples(bytesOut / sizeof(float));
    std::memcpy(samples.data(), converted.data(), samples.size() * sizeof(float));
    if (samples.empty()) return fail("no samples");
    for (float& v : samples) {
        if (!std::isfinite(v)) return fail("a sample is not a number");
        v = std::clamp(v, -1.0f, 1.0f);
    }
    return std::make_shared<Sound>(std::move(name), fileFormat.freq, fileFormat.channels,
                                   std::move(samples));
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
