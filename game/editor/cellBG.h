#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

// Lays out the grid on its first frame: cellNumber × cellNumber clones of the template "cell",
// one unit apart along x and 1.15 along z.
class cellBG : public engine::Behaviour {
public:
    static inline int32_t cellNumber = 11;

    void OnFirstFrame() override;

    // The centre of cell (a, i): a along x, i along z.
    static engine::Vec3 CellPosition(int a, int i);
};

}  // namespace game
