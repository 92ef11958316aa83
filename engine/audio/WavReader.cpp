/*
 * Turns WAVE bytes into float clips and wraps them as sounds. Decode does the whole conversion;
 * Parse runs it at once on bytes in memory, while Load checks the file's size and leaves the
 * reading and decoding to a function that it hands to the Sound. LoadFolder passes a folder's .wav
 * files through Load and registers the results. Parse gives the reason for a failure to its
 * caller, Load writes it to the log.
 */
#include "engine/audio/WavReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include <SDL.h>

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Frees what SDL hands out, on every path.
struct SdlBuffer {
    Uint8* data = nullptr;
    ~SdlBuffer() { SDL_FreeWAV(data); }
};

// The clip of a WAVE file's bytes, or nothing with the reason in `error`.
std::optional<Sound::Clip> Decode(std::span<const uint8_t> bytes, std::string& error) {
    auto fail = [&](std::string why) -> std::optional<Sound::Clip> {
        error = std::move(why);
        return std::nullopt;
    };
    if (bytes.size() < 12) return fail("too short to be a WAVE file");
    if (bytes.size() > WavReader::kMaxFileBytes) return fail("file too large");
    // SDL's reader decodes every common encoding (PCM, float, ADPCM, mu-law, a-law); a file whose
    // chunks run past its end is refused rather than read in part.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
    SDL_SetHint(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "strict");
    // The size check above keeps this cast in range: 256 MiB is 268435456, well inside an int.
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!in) return fail(SDL_GetError());
    SDL_AudioSpec fileFormat{};
    SdlBuffer raw;
    Uint32 length = 0;
    // The 1 makes SDL close `in` on success and on failure, so it must not be closed here as well.
    if (!SDL_LoadWAV_RW(in, 1, &fileFormat, &raw.data, &length)) return fail(SDL_GetError());
    if (fileFormat.channels != 1 && fileFormat.channels != 2)
        return fail(std::to_string(fileFormat.channels) + " channels are not supported");
    if (fileFormat.freq < 1000 || fileFormat.freq > 384000) return fail("sample rate out of range");

    // To floats, keeping the rate and the channels.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels, fileFormat.freq,
                          AUDIO_F32SYS, fileFormat.channels, fileFormat.freq) < 0)
        return fail(SDL_GetError());
    // SDL converts in place, in a buffer len_mult times the input: the samples' own.
    const size_t capacity = size_t(length) * size_t(std::max(cvt.len_mult, 1));
    // Rounded up to whole floats, so the buffer holds at least `capacity` bytes: 5 bytes with a
    // len_mult of 4 give 20, which is 5 floats.
    std::vector<float> samples((capacity + sizeof(float) - 1) / sizeof(float));
    std::memcpy(samples.data(), raw.data, length);
    cvt.buf = reinterpret_cast<Uint8*>(samples.data());
    cvt.len = int(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return fail(SDL_GetError());
    // len_cvt is the size in bytes after conversion; data that needed none keeps its own length.
    // The spare room is dropped.
    samples.resize((cvt.needed ? size_t(cvt.len_cvt) : size_t(length)) / sizeof(float));
    if (samples.empty()) return fail("no samples");
    // Integer samples convert to -1..1; only float files can hold values outside it.
    if (SDL_AUDIO_ISFLOAT(fileFormat.format))
        for (float& v : samples) {
            // Tested before the clamp, which would let NaN through and turn an infinity into full
            // volume.
            if (!std::isfinite(v)) return fail("a sample is not a number");
            v = std::clamp(v, -1.0f, 1.0f);
        }
    return Sound::Clip{fileFormat.freq, fileFormat.channels, std::move(samples)};
}

}  // namespace

std::shared_ptr<Sound> WavReader::Parse(std::span<const uint8_t> bytes, std::string name,
                                        std::string* error) {
    std::string why;
    std::optional<Sound::Clip> clip = Decode(bytes, why);
    if (!clip) {
        if (error) *error = std::move(why);
        return nullptr;
    }
    return std::make_shared<Sound>(std::move(name), clip->sampleRate, clip->channels,
                                   std::move(clip->samples));
}

std::shared_ptr<Sound> WavReader::Load(const std::filesystem::path& file) {
    const std::string shown = "Cannot load the sound " + file.string() + ": ";
    std::error_code ec;
    // Looked up now so that a missing or oversized file yields null here, before a Sound exists.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        Log::Error(shown + (ec ? ec.message() : "file too large"));
        return nullptr;
    }
    // Runs after Load has returned, so it holds its own copies of the path and the message.
    return std::make_shared<Sound>(file.stem().string(), [file, shown] {
        std::string why;
        std::optional<Sound::Clip> clip;
        // The limit applies again, as the file may have grown since Load measured it.
        if (std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(file, kMaxFileBytes, &why))
            clip = Decode(*bytes, why);
        if (!clip) Log::Error(shown + why);
        return clip ? std::move(*clip) : Sound::Clip{};
    });
}

int WavReader::LoadFolder(Resources& resources, const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // With ec, a folder that cannot be opened gives no entries instead of throwing, and the result
    // is 0.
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
        // Counts what was registered: a file that later fails to decode is included.
        if (auto sound = Load(f)) {
            resources.Add(std::move(sound));
            ++loaded;
        }
    }
    return loaded;
}

}  // namespace engine
