/*
 * Looks pictures up in the app's resources and gathers the names that fail in a set, which Report
 * joins into one warning. Get goes through Find, so a miss is recorded before Plain paints the
 * substitute; calling Plain directly records nothing. The set lists a name once however often it
 * misses, in sorted order.
 */
#include "game/ui/Pictures.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace game {

std::shared_ptr<engine::Picture> Pictures::Find(std::string_view name) {
    if (auto loaded = engine::app().resources().Load<engine::Picture>(name)) return loaded;
    missing_.emplace(name);
    return nullptr;
}

std::shared_ptr<engine::Picture> Pictures::Get(std::string_view name, int width, int height,
                                               engine::Color color, bool round) {
    if (auto loaded = Find(name)) return loaded;
    return Plain(name, width, height, color, round);
}

void Pictures::Report(const std::string& where) const {
    if (missing_.empty()) return;
    std::string names;
    for (const auto& n : missing_) names += (names.empty() ? "" : ", ") + n;
    engine::Log::Warning(where + ": pictures missing, drawn plain: " + names);
}

std::shared_ptr<engine::Picture> Pictures::Plain(std::string_view name, int width, int height,
                                                 engine::Color color, bool round) {
    // Sizes below 1 become 1, so the buffer is never empty and the divisions by rx and ry never
    // meet zero.
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto byte = [](float v) {
        // Adding 0.5 rounds to nearest: 0.5 gives 128, and 1.0 gives 255.5, cut to 255.
        return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const float rx = width / 2.0f, ry = height / 2.0f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The pixel centre's offset, scaled so that the edge lies at 1: at width 4, x = 0
            // gives (0.5 - 2) / 2 = -0.75.
            const float dx = (x + 0.5f - rx) / rx, dy = (y + 0.5f - ry) / ry;
            const bool inside = !round || dx * dx + dy * dy <= 1.0f;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                                  static_cast<size_t>(x)) *
                                 4];
            p[0] = byte(color.r);
            p[1] = byte(color.g);
            p[2] = byte(color.b);
            p[3] = inside ? byte(color.a) : 0;
        }
    return std::make_shared<engine::Picture>(std::string(name), width, height, std::move(pixels));
}

}  // namespace game
