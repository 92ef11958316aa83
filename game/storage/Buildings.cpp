/*
 * Orders buildings by power alone, subtracting as unsigned because signed overflow would be
 * undefined.
 */
#include "game/storage/Buildings.h"

namespace game {

std::int32_t Buildings::CompareTo(const Buildings* other) const {
    if (other == nullptr) return 1;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(power) -
                                     static_cast<std::uint32_t>(other->power));
}

}  // namespace game
