/*
 * Checks pictures by their header and decodes them to RGBA8 with stb_image. Both entry points go
 * through ReadHeader and then Decode: Parse runs the two in a row, while Load runs ReadHeader at
 * once, for the size, and moves the file's bytes into a function that decodes them when the pixels
 * are first wanted. Decode relies on ReadHeader having accepted the same bytes, since it checks no
 * limits itself.
 */
#include "engine/content/PictureReader.h"

#include <stb_image.h>

#include <optional>
#include <vector>

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The size the header declares, refusing what is no picture or too large before anything is
// decoded or allocated.
bool ReadHeader(std::span<const uint8_t> bytes, int& width, int& height, std::string& error) {
    if (bytes.empty()) {
        error = "the file is empty";
        return false;
    }
    if (bytes.size() > PictureReader::kMaxFileBytes) {
        error = "the file is too large";
        return false;
    }
    int channels = 0;
    // Reads only the header. The cast is in range because kMaxFileBytes, 268435456, fits an int.
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels)) {
        error = std::string("not a picture (") + stbi_failure_reason() + ")";
        return false;
    }
    if (width <= 0 || height <= 0 || width > PictureReader::kMaxSide ||
        height > PictureReader::kMaxSide) {
        error = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels, more than " + std::to_string(PictureReader::kMaxSide) + " a side";
        return false;
    }
    return true;
}

// The RGBA8 pixels of a picture whose header said width x height.
std::optional<std::vector<uint8_t>> Decode(std::span<const uint8_t> bytes, int width, int height,
                                           std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for four channels whatever the file has; `channels` only reports the file's
    // own count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    // The Picture carries the header's size, so pixels of any other size would not match it.
    if (!pixels || w != width || h != height) {
        error = std::string("the picture is damaged (") +
                (pixels ? "its size changed" : stbi_failure_reason()) + ")";
        // Null is allowed here.
        stbi_image_free(pixels);
        return std::nullopt;
    }
    // At most 4096 * 4096 * 4 = 67108864 bytes, given the limits ReadHeader sets.
    std::vector<uint8_t> rgba(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return rgba;
}

}  // namespace

std::shared_ptr<Picture> PictureReader::Parse(std::span<const uint8_t> bytes, std::string name,
                                              std::string* error) {
    std::string why;
    int w = 0, h = 0;
    std::optional<std::vector<uint8_t>> rgba;
    if (ReadHeader(bytes, w, h, why)) rgba = Decode(bytes, w, h, why);
    if (!rgba) {
        if (error) *error = std::move(why);
        return nullptr;
    }
    return std::make_shared<Picture>(std::move(name), w, h, std::move(*rgba));
}

std::shared_ptr<Picture> PictureReader::Load(const std::filesystem::path& file) {
    const std::string shown = "Picture \"" + file.string() + "\" ";
    std::string why;
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(file, kMaxFileBytes, &why);
    if (!bytes) {
        Log::Error(shown + why);
        return nullptr;
    }
    int w = 0, h = 0;
    if (!ReadHeader(*bytes, w, h, why)) {
        Log::Error(shown + "cannot be read: " + why);
        return nullptr;
    }
    // Holding the bytes lets the later decode work without the file, on the very data whose header
    // was checked.
    return std::make_shared<Picture>(
        file.stem().string(), w, h, [bytes = std::move(*bytes), shown, w, h] {
            std::string error;
            std::optional<std::vector<uint8_t>> rgba = Decode(bytes, w, h, error);
            if (!rgba) Log::Error(shown + "cannot be read: " + error);
            return rgba ? std::move(*rgba) : std::vector<uint8_t>();
        });
}

}  // namespace engine
