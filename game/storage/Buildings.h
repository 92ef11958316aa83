#pragma once

#include <cstdint>
#include <string>

namespace game {

// A small comparable record of a building: its name and a power.
class Buildings {
public:
    std::string name;
    std::int32_t power = 0;

    explicit Buildings(std::string newName) : name(std::move(newName)) {}

    // 1 when other is absent, else this power minus other's power as a plain
    // 32-bit difference (it wraps around).
    std::int32_t CompareTo(const Buildings* other) const;
};

}  // namespace game
