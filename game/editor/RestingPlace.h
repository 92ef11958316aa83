#pragma once
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace game {

// Where a grid editor element stands without entering another: centred on the cells it covers
// (an element two cells long covers two whole cells, on the side of the point it is taken to)
// and on the top of everything the building stands of over those cells (the fixed elements and
// those of a loaded building, BuildingElements::Standing), whatever part of the column was
// pointed at. An element two cells long lies only where both of its cells hold it up at that
// height (their columns' tops are level): over one cell's column with the other's lower it
// takes the two cells on the other side, and where neither pair holds it up it does not go, so
// that no end of it hangs in the air to topple at Finish. An element's box is its drawn bounds;
// two boxes that share more than kTolerance along every axis overlap.
struct RestingPlace {
    static constexpr float kTolerance = 0.01f;

    // The drawn box of an element (a unit box scaled like it when it has no mesh).
    static engine::Bounds BoxOf(const engine::Entity& element);
    // The cell nearest a point (the grid's edge cells beyond it) and the sides of its centre
    // the point is on, which an element covering two cells along an axis takes.
    struct Spot {
        int a = 0, i = 0;
        bool plusX = true, plusZ = true;
        bool operator==(const Spot&) const = default;
    };
    static Spot SpotOf(engine::Vec3 point);
    // Where `element` rests over that spot; where it is now when no pair of cells there holds it
    // up.
    static engine::Vec3 At(const engine::Entity& element, Spot spot);
    // The free cell nearest the spawn point, with nothing placed over the cells it would
    // cover; when the grid is full, the nearest column top that holds the element up (At), and
    // the top of the spawn point's column when none does.
    static engine::Vec3 Free(const engine::Entity& element);
    // Whether the element's box enters the box of another the building stands of.
    static bool InsideAnother(const engine::Entity& element);
    // Moves an element that is inside another to the top of its own column, or to a free place
    // when it would hang an end in the air there.
    static void LiftOut(engine::Entity& element);

    // The element's box moved so that its entity stands at `position`.
    static engine::Bounds BoxAt(const engine::Entity& element, engine::Vec3 position);
    static bool Overlap(const engine::Bounds& a, const engine::Bounds& b);
};

}  // namespace game
