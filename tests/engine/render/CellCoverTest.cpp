/*
 * Checks that CellCover turns a set of pixel boxes into rectangles that hold each grid cell
 * touched by a box exactly once and no other cell. Each case is run through one brute-force test,
 * which works out for every screen pixel whether its cell is touched and counts the rectangles
 * holding it. An upper limit on the number of rectangles keeps a correct but needlessly split
 * cover from passing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/CellCover.h"

using engine::CellCover;
using engine::PixelRect;

namespace {

struct CoverCase {
    const char* name;
    int width, height, cell;
    std::vector<PixelRect> boxes;
    size_t mostRects;  // what merging rows should keep it to
};

// GoogleTest finds this by its name and argument types and uses it to print the case in failure
// messages.
void PrintTo(const CoverCase& c, std::ostream* os) {
    *os << c.name;
}

class CellCoverCases : public ::testing::TestWithParam<CoverCase> {};

// Every pixel of the screen: how many of the rectangles hold it, whether a box does, and whether
// its cell meets a box.
TEST_P(CellCoverCases, CoversEachTouchedCellOnceAndNothingElse) {
    const CoverCase& c = GetParam();
    const std::vector<PixelRect> rects = CellCover(c.boxes, c.width, c.height, c.cell);
    auto inside = [](const PixelRect& r, int x, int y) {
        return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
    };
    for (const PixelRect& r : rects) {
        EXPECT_FALSE(r.empty());
        // Rectangles start on the grid, but may end off it where the screen cuts the last cell:
        // with 100 pixels and cells of 16, the last column runs from 96 to 100.
        EXPECT_TRUE(r.x0 % c.cell == 0 && r.y0 % c.cell == 0);
        EXPECT_TRUE(r.x1 % c.cell == 0 || r.x1 == c.width);
        EXPECT_TRUE(r.y1 % c.cell == 0 || r.y1 == c.height);
        EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= c.width && r.y1 <= c.height);
    }
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            int holders = 0;
            for (const PixelRect& r : rects) holders += inside(r, x, y);
            // Integer division rounds down to the cell's start: x = 37 with cells of 16 gives 37 /
            // 16 * 16 = 32, so the cell is 32 to 48.
            const PixelRect cell{x / c.cell * c.cell, y / c.cell * c.cell,
                                 x / c.cell * c.cell + c.cell, y / c.cell * c.cell + c.cell};
            bool cellTouched = false;
            // Strict comparisons, because boxes are half-open: one ending at 16 does not touch the
            // cell starting there. The check for empty is needed too, as a box from 30 to 30 would
            // otherwise count as touching the cell 16 to 32.
            for (const PixelRect& b : c.boxes)
                cellTouched |= !b.empty() && b.x0 < cell.x1 && b.x1 > cell.x0 && b.y0 < cell.y1 &&
                               b.y1 > cell.y0;
            // Exactly one holder is wanted for a touched cell, so overlapping rectangles fail as
            // well as gaps. Each mismatch is counted, but only the first three are described.
            if (holders != (cellTouched ? 1 : 0) && ++wrong <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is in " << holders
                              << " rectangles; its cell is " << (cellTouched ? "" : "not ")
                              << "touched";
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_LE(rects.size(), c.mostRects);
}

// The limits follow from the grid. The ring is 6 by 6 cells, covered by a full top row, a full
// bottom row and two sides, so 4. The case name becomes part of the test name, so it must be
// unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Boxes, CellCoverCases,
    ::testing::Values(CoverCase{"NoBoxes", 100, 70, 16, {}, 0},
                      CoverCase{"OneBoxInsideACell", 100, 70, 16, {{20, 20, 25, 25}}, 1},
                      CoverCase{"ATallPanelIsOneRectangle", 100, 70, 16, {{5, 3, 40, 66}}, 1},
                      CoverCase{"OverlappingBoxesAreCoveredOnce",
                                100,
                                70,
                                16,
                                {{5, 5, 60, 30}, {30, 20, 90, 60}, {40, 10, 45, 50}},
                                6},
                      CoverCase{"BoxesPastTheEdgesAreCutAtTheScreen",
                                100,
                                70,
                                16,
                                {{-20, -5, 10, 10}, {90, 60, 140, 90}},
                                2},
                      CoverCase{"EmptyAndOffScreenBoxesCoverNothing",
                                100,
                                70,
                                16,
                                {{30, 30, 30, 40}, {200, 10, 220, 20}, {10, -30, 20, -10}},
                                0},
                      CoverCase{"ARingLeavesItsMiddleOut",
                                96,
                                96,
                                16,
                                {{0, 0, 96, 16}, {0, 80, 96, 96}, {0, 0, 16, 96}, {80, 0, 96, 96}},
                                4},
                      CoverCase{"CellsOfOnePixelFollowTheBoxesExactly",
                                40,
                                30,
                                1,
                                {{3, 4, 17, 9}, {10, 6, 30, 25}},
                                30}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

}  // namespace
