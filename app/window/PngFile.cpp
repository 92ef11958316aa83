#include "app/window/PngFile.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstring>

namespace game::window {

bool PngFile::Write(const std::string& file, int width, int height, std::vector<uint8_t> rgba,
                    std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        error = "there are no pixels to write";
        return false;
    }
    // The back buffer's alpha is whatever blending left there; a screenshot is opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    errno = 0;
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = errno ? std::strerror(errno) : "the file cannot be written";
        return false;
    }
    return true;
}

}  // namespace game::window
