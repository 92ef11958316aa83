#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace game::window {

// Writes RGBA rows (top first) as an opaque PNG; false, with the reason, on failure.
class PngFile {
public:
    static bool Write(const std::string& file, int width, int height, std::vector<uint8_t> rgba,
                      std::string& error);
};

}  // namespace game::window
