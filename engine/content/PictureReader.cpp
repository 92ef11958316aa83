#include "engine/content/PictureReader.h"

#include <stb_image.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<Picture> PictureReader::Parse(std::span<const uint8_t> bytes, std::string name,
                                              std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<Picture> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (bytes.empty()) return fail("the file is empty");
    if (bytes.size() > size_t(1) << 28) return fail("the file is too large");
    int w = 0, h = 0, channels = 0;
    // Read the header first so that a huge declared size is refused before anything is allocated.
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels))
        return fail(std::string("not a picture (") + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return fail("the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels, more than " + std::to_string(kMaxSide) + " a side");
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return fail(std::string("the picture is damaged (") + stbi_failure_reason() + ")");
    std::vector<uint8_t> rgba(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return std::make_shared<Picture>(std::move(name), w, h, std::move(rgba));
}

std::shared_ptr<Picture> PictureReader::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Picture \"" + file.string() + "\" cannot be opened");
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    std::string error;
    auto picture = Parse(bytes, file.stem().string(), &error);
    if (!picture) Log::Error("Picture \"" + file.string() + "\" cannot be read: " + error);
    return picture;
}

}  // namespace engine
