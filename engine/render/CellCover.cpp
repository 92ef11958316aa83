/*
 * Covers the grid cells touched by a set of pixel boxes with rectangles that do not overlap. Boxes
 * are clipped to the area and their cells marked in a grid; runs of marked cells are then read row
 * by row and stacked into taller rectangles, cut at the area's far edges.
 */
#include "engine/render/CellCover.h"

#include <algorithm>
#include <cstddef>

namespace engine {

std::vector<PixelRect> CellCover(const std::vector<PixelRect>& boxes, int width, int height,
                                 int cell) {
    std::vector<PixelRect> out;
    if (width <= 0 || height <= 0 || cell <= 0) return out;
    // Rounded up to count a partial last cell: width 100 with cell 32 gives 131 / 32 = 4 columns.
    const int columns = (width + cell - 1) / cell, rows = (height + cell - 1) / cell;
    std::vector<char> touched(size_t(columns) * size_t(rows), 0);
    for (const PixelRect& b : boxes) {
        const int x0 = std::max(b.x0, 0), y0 = std::max(b.y0, 0);
        const int x1 = std::min(b.x1, width), y1 = std::min(b.y1, height);
        if (x1 <= x0 || y1 <= y0) continue;
        // x1 and y1 are excluded, hence the - 1: a box from 0 to 32 with cell 32 marks cell 0
        // only.
        for (int r = y0 / cell; r <= (y1 - 1) / cell; ++r)
            std::fill_n(touched.begin() + std::ptrdiff_t(r) * columns + x0 / cell,
                        (x1 - 1) / cell - x0 / cell + 1, char(1));
    }
    // Runs of touched cells along each row; a run just like one in the row under it grows that
    // one's rectangle instead of starting its own.
    struct Run {
        int from, to;  // cells, `to` excluded
        // An index into `out`, since push_back may move the elements.
        size_t rect;
    };
    std::vector<Run> below, here;
    for (int r = 0; r < rows; ++r) {
        here.clear();
        const char* row = &touched[size_t(r) * columns];
        for (int c = 0; c < columns;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            int end = c;
            while (end < columns && row[end]) ++end;
            auto same = std::find_if(below.begin(), below.end(), [&](const Run& run) {
                return run.from == c && run.to == end;
            });
            const int top = std::min((r + 1) * cell, height);
            if (same != below.end()) {
                out[same->rect].y1 = top;
                here.push_back({c, end, same->rect});
            } else {
                out.push_back({c * cell, r * cell, std::min(end * cell, width), top});
                here.push_back({c, end, out.size() - 1});
            }
            c = end;
        }
        // Only the row just read can be extended, so a gap of one row starts a new rectangle.
        std::swap(below, here);
    }
    return out;
}

}  // namespace engine
