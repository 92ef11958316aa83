#include "game/editor/RestingPlace.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "game/editor/BuildingElements.h"
#include "game/editor/cellBG.h"

namespace game {

namespace {

using engine::Bounds;
using engine::Entity;
using engine::Vec3;

constexpr float kCellStepX = 1.0f;
constexpr float kCellStepZ = 1.15f;

int Clamp(int v) {
    return std::clamp(v, 0, std::max(cellBG::cellNumber - 1, 0));
}

// How many cells an element `size` long covers along an axis of cells `step` apart.
int Covered(float size, float step) {
    return std::max(1, int(std::lround(size / step)));
}

// How far to move an element `size` long off the centre of cell `index` along an axis of cells
// `step` apart: half a step, toward `side` (away from the grid's edge), when it covers an even
// number of cells.
float EvenShift(float size, float step, int index, bool plus) {
    if (Covered(size, step) % 2 == 1) return 0.0f;
    float sign = plus ? 1.0f : -1.0f;
    if (sign > 0.0f && index >= cellBG::cellNumber - 1) sign = -1.0f;
    if (sign < 0.0f && index <= 0) sign = 1.0f;
    return sign * step * 0.5f;
}

bool OverlapAlong(const Bounds& a, const Bounds& b, int axis) {
    return std::min(a.max()[axis], b.max()[axis]) - std::max(a.min()[axis], b.min()[axis]) >
           RestingPlace::kTolerance;
}

// The boxes of the elements the building stands of (BuildingElements::Standing) other than
// `self`.
std::vector<Bounds> PlacedBoxes(const Entity& self) {
    std::vector<Bounds> boxes;
    for (Entity* e : BuildingElements::Standing())
        if (e != &self) boxes.push_back(RestingPlace::BoxOf(*e));
    return boxes;
}

// The highest top of the boxes that share ground with `box`; `floor` when there are none.
float ColumnTop(const std::vector<Bounds>& placed, const Bounds& box, float floor) {
    float top = floor;
    for (const Bounds& other : placed)
        if (OverlapAlong(box, other, 0) && OverlapAlong(box, other, 2))
            top = std::max(top, other.max().y);
    return top;
}

// Whether every cell that `box` covers holds it up: the column under each of them reaches its
// foot. A long element resting on the top of one cell's column with the other cell's column
// lower hangs that end in the air, and topples once the building is finished.
bool HeldUp(const std::vector<Bounds>& placed, const Bounds& box, float floor) {
    const int nx = Covered(box.size().x, kCellStepX), nz = Covered(box.size().z, kCellStepZ);
    Bounds part = box;
    part.extents.x /= float(nx);
    part.extents.z /= float(nz);
    for (int x = 0; x < nx; ++x)
        for (int z = 0; z < nz; ++z) {
            part.center.x = box.min().x + float(2 * x + 1) * part.extents.x;
            part.center.z = box.min().z + float(2 * z + 1) * part.extents.z;
            if (ColumnTop(placed, part, floor) < box.min().y - RestingPlace::kTolerance)
                return false;
        }
    return true;
}

// `element` centred on the cells it covers about the spot, on the top of those boxes.
Vec3 OnColumn(const Entity& element, RestingPlace::Spot spot, const std::vector<Bounds>& placed) {
    const Vec3 cell = cellBG::CellPosition(spot.a, spot.i);
    const Bounds box = RestingPlace::BoxOf(element);
    const Vec3 at = element.transform().position();
    Vec3 p = cell;
    p.x += EvenShift(box.size().x, kCellStepX, spot.a, spot.plusX);
    p.z += EvenShift(box.size().z, kCellStepZ, spot.i, spot.plusZ);
    // The box's offset from the entity's position stays as it is while the entity moves.
    p.x -= box.center.x - at.x;
    p.z -= box.center.z - at.z;
    const float below = at.y - box.min().y;
    p.y = ColumnTop(placed, RestingPlace::BoxAt(element, p), cell.y) + below;
    return p;
}

}  // namespace

// An element covering two cells along an axis takes the two on the pointer's side of the cell
// it is over; when one of them would leave it hanging (HeldUp), the two on the other side, and
// when neither holds it up it stays where it is, so that the player sees it will not go there.
// It never rests lower than the highest top under it, since it would enter that column.
Vec3 RestingPlace::At(const Entity& element, Spot spot) {
    const std::vector<Bounds> placed = PlacedBoxes(element);
    const float floor = cellBG::CellPosition(0, 0).y;
    for (bool otherSide : {false, true}) {
        Spot s = spot;
        if (otherSide) {
            s.plusX = !s.plusX;
            s.plusZ = !s.plusZ;
        }
        const Vec3 p = OnColumn(element, s, placed);
        if (HeldUp(placed, BoxAt(element, p), floor)) return p;
    }
    return element.transform().position();
}

RestingPlace::Spot RestingPlace::SpotOf(Vec3 point) {
    const Vec3 origin = cellBG::CellPosition(0, 0);
    Spot s;
    s.a = Clamp(int(std::lround((point.x - origin.x) / kCellStepX)));
    s.i = Clamp(int(std::lround((point.z - origin.z) / kCellStepZ)));
    const Vec3 cell = cellBG::CellPosition(s.a, s.i);
    s.plusX = point.x >= cell.x;
    s.plusZ = point.z >= cell.z;
    return s;
}

Bounds RestingPlace::BoxOf(const Entity& element) {
    if (auto* r = element.GetComponent<engine::MeshRenderer>()) return r->bounds();
    return {element.transform().position(), 0.5f * element.transform().localScale()};
}

Bounds RestingPlace::BoxAt(const Entity& element, Vec3 position) {
    Bounds box = BoxOf(element);
    box.center += position - element.transform().position();
    return box;
}

bool RestingPlace::Overlap(const Bounds& a, const Bounds& b) {
    return OverlapAlong(a, b, 0) && OverlapAlong(a, b, 1) && OverlapAlong(a, b, 2);
}

Vec3 RestingPlace::Free(const Entity& element) {
    const Vec3 spawn = BuildingElements::SPAWN_POSITION;
    const float floor = cellBG::CellPosition(0, 0).y;
    std::vector<std::pair<float, Vec3>> candidates;
    for (int a = 0; a < cellBG::cellNumber; ++a)
        for (int i = 0; i < cellBG::cellNumber; ++i) {
            const Vec3 c = cellBG::CellPosition(a, i);
            const float dx = c.x - spawn.x, dz = c.z - spawn.z;
            candidates.emplace_back(dx * dx + dz * dz, Vec3(float(a), 0.0f, float(i)));
        }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    const float below = element.transform().position().y - BoxOf(element).min().y;
    const std::vector<Bounds> placed = PlacedBoxes(element);
    for (const auto& [distance, index] : candidates) {
        const Vec3 p = OnColumn(element, Spot{int(index.x), int(index.z)}, placed);
        if (std::fabs(p.y - below - floor) < kTolerance) return p;
    }
    // No cell is free: the nearest column top that holds the whole element up.
    for (const auto& [distance, index] : candidates) {
        const Vec3 p = OnColumn(element, Spot{int(index.x), int(index.z)}, placed);
        if (HeldUp(placed, BoxAt(element, p), floor)) return p;
    }
    return OnColumn(element, SpotOf(spawn), placed);
}

bool RestingPlace::InsideAnother(const Entity& element) {
    const Bounds box = BoxOf(element);
    for (Entity* e : BuildingElements::Standing())
        if (e != &element && Overlap(box, BoxOf(*e))) return true;
    return false;
}

void RestingPlace::LiftOut(Entity& element) {
    if (!InsideAnother(element)) return;
    const Vec3 at = element.transform().position();
    const Bounds box = BoxOf(element);
    const float below = at.y - box.min().y;
    const float floor = cellBG::CellPosition(0, 0).y;
    const std::vector<Bounds> placed = PlacedBoxes(element);
    const Vec3 lifted{at.x, ColumnTop(placed, box, floor) + below, at.z};
    // On top of the column it would hang an end in the air: a free place on the grid instead.
    element.transform().SetPosition(HeldUp(placed, BoxAt(element, lifted), floor) ? lifted
                                                                                  : Free(element));
}

}  // namespace game
