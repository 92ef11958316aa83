#pragma once
#include <vector>

#include "engine/render/OpaqueCover.h"

namespace engine {

// Rectangles that cover every one of `boxes` within a `width` × `height` screen, made of whole
// square cells of side `cell` (cut short at the screen's right and top edges), none overlapping
// another: each cell touched by a box is in exactly one of them. Drawing them once blends every
// covered pixel once. Boxes outside the screen or empty cover nothing.
std::vector<PixelRect> CellCover(const std::vector<PixelRect>& boxes, int width, int height,
                                 int cell);

}  // namespace engine
