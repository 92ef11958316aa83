// The floating element under the pointer: onto cells, onto placed elements, and where it
// must stay put.
#include <gtest/gtest.h>

#include "game/editor/BuildingElements.h"

#include <algorithm>
#include <string>
#include <utility>

#include "EditorTest.h"
#include "Overlap.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/editor/BuildingElements.h"
#include "game/editor/cellBG.h"
#include "game/editor/cubePos.h"

namespace {

using engine::Vec3;
using tests::editor::Box;
using tests::editor::DeepestOverlap;

// The kinds of element, each with the button operation that makes it, whether it covers two
// cells (the slab along x, the long triangle along z) and whether its top is flat (the
// triangles' tops slope).
using Create = void (*)(game::createCube&, game::objectCreationFromPanel&);
struct Kind {
    const char* name;
    Create create;
    bool twoCells = false;
    bool flatTop = true;
};
const Kind kKinds[] = {
    {"cube", [](auto& c, auto&) { c.cube(); }},
    {"Triangle", [](auto&, auto& p) { p.createTriangle(); }, false, false},
    {"TriangleLong", [](auto&, auto& p) { p.createTriangleLong(); }, true, false},
    {"Rectangle", [](auto&, auto& p) { p.createRectangle(); }, true},
    {"CylinderElement", [](auto&, auto& p) { p.createCylinder(); }},
    {"CylinderLong", [](auto&, auto& p) { p.createCylinderLong(); }},
};

class Placement : public EditorTest {
protected:
    Placement() { Open(); }

    // A fresh editor with `below` on cell (5, 5) and `above` placed with the finger on the
    // middle of the one below, or low on its face toward the camera.
    struct Stack {
        engine::Entity* below = nullptr;
        engine::Entity* above = nullptr;
        Vec3 appeared{0.0f};  // where `above` was made
    };
    Stack Build(const Kind& below, const Kind& above, bool throughTheSide) {
        Reopen();
        Stack stack;
        below.create(*cubes, *panel);
        app->StepFrame();
        PointAt(Cell(5, 5));
        stack.below = Floating();
        if (!stack.below) return stack;
        above.create(*cubes, *panel);
        app->StepFrame();
        stack.above = Floating();
        if (!stack.above) return stack;
        stack.appeared = stack.above->transform().position();
        const engine::Bounds b = Box(*stack.below);
        PointAt(throughTheSide ? Vec3(b.center.x, b.min().y + 0.25f * b.size().y, b.min().z + 0.02f)
                               : b.center);
        place->place();
        return stack;
    }

    // Finishes the building and expects no placed element to move more than 0.05 in the two
    // seconds after.
    void ExpectStillAfterFinish() {
        app->StepFrame();
        const std::vector<engine::Entity*> placed = Placed();
        std::vector<Vec3> before;
        for (engine::Entity* e : placed) before.push_back(e->transform().position());
        finisher->finishLevel();
        app->RunFrames(120);
        for (size_t i = 0; i < placed.size(); ++i)
            EXPECT_LT(glm::length(placed[i]->transform().position() - before[i]), 0.05f)
                << placed[i]->name() << " at " << i;
    }
};

TEST_F(Placement, ACubeRestsOnACellAndStandsOnAPlacedCube) {
    cubes->cube();
    app->StepFrame();
    PointAt(Cell(2, 3));
    engine::Entity* first = Floating();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().position(), Cell(2, 3) + Vec3(0, 0.5f, 0));

    cubes->cube();  // fixes the first where it stands
    app->StepFrame();
    PointAt(Cell(2, 3) + Vec3(0, 1.0f, 0));  // the first cube's top face
    engine::Entity* second = Floating();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->transform().position(), Cell(2, 3) + Vec3(0, 1.5f, 0));
    EXPECT_EQ(first->transform().position(), Cell(2, 3) + Vec3(0, 0.5f, 0))
        << "a placed element never moves";
}

TEST_F(Placement, AFourthAimedAtTheLowestOfThreeGoesOnTopOfTheColumn) {
    const Vec3 cell = Cell(5, 5);
    for (int n = 0; n < 3; ++n) {
        cubes->cube();
        app->StepFrame();
        PointAt(n == 0 ? cell : cell + Vec3(0, float(n) - 0.02f, 0));  // the top of the last
    }
    cubes->cube();
    app->StepFrame();
    PointAt(cell + Vec3(0, 0.3f, -0.5f));  // the front face of the lowest
    place->place();
    std::vector<float> heights;
    for (engine::Entity* e : Placed()) {
        EXPECT_NEAR(e->transform().position().x, cell.x, 1e-5f);
        EXPECT_NEAR(e->transform().position().z, cell.z, 1e-5f);
        heights.push_back(e->transform().position().y);
    }
    ASSERT_EQ(heights.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(heights[i], 0.5f + float(i), 1e-4f) << i;
}

// A long element stands on another only where both of its cells are held up; elsewhere it
// stays where it appeared.
TEST_F(Placement, EveryKindOnEveryOtherStandsOnItWithoutEnteringIt) {
    for (const Kind& below : kKinds)
        for (const Kind& above : kKinds)
            for (bool throughTheSide : {false, true}) {
                SCOPED_TRACE(std::string(above.name) + " on " + below.name +
                             (throughTheSide ? ", aimed at its side" : ", aimed at its top"));
                const Stack stack = Build(below, above, throughTheSide);
                ASSERT_NE(stack.below, nullptr);
                ASSERT_NE(stack.above, nullptr);
                ASSERT_EQ(stack.below->name(), std::string(below.name) + "(Clone)");
                EXPECT_NEAR(Box(*stack.below).min().y, 0.0f, 1e-4f) << "it stands on the grid";
                // Only an element of its own kind covers both of a long element's cells.
                if (above.twoCells && &above != &below)
                    EXPECT_EQ(stack.above->transform().position(), stack.appeared)
                        << "one end would hang in the air";
                else
                    EXPECT_NEAR(Box(*stack.above).min().y, Box(*stack.below).max().y, 1e-4f)
                        << "stands on the one below";
                const auto [depth, pair] = DeepestOverlap(Placed());
                EXPECT_LE(depth, 0.01f) << pair;
            }
}

// Every kind stacked on every kind with a flat top stands still at Finish: no long element
// hangs an end in the air to topple (what rests on a triangle's slope may slide, and is left
// out).
TEST_F(Placement, EveryKindOnEveryFlatTopStandsStillAtFinish) {
    for (const Kind& below : kKinds) {
        if (!below.flatTop) continue;
        for (const Kind& above : kKinds) {
            SCOPED_TRACE(std::string(above.name) + " on " + below.name);
            const Stack stack = Build(below, above, false);
            ASSERT_NE(stack.above, nullptr);
            ASSERT_EQ(Placed().size(), 2u);
            ExpectStillAfterFinish();
        }
    }
}

// A long element over a column takes the two cells whose tops are level under it: those on the
// finger's side of the cell, else those on the other side, else it stays where it appeared; and
// what it lies on holds it still at Finish.
TEST_F(Placement, ALongElementLiesOnlyWhereBothOfItsCellsHoldItUp) {
    // Placed first, back to front (the camera looks along z): a kind on a cell.
    struct Column {
        const char* kind;
        int a, i;
    };
    struct Case {
        const char* kind;
        std::vector<Column> columns;
        Vec3 off;  // the finger on the top of cell (5, 5), off its centre
        // The two cells it covers; none: it stays where it appeared.
        int a0 = 0, i0 = 0, a1 = 0, i1 = -1;
    };
    const Vec3 plusX(0.2f, 0, 0), minusX(-0.2f, 0, 0), plusZ(0, 0, 0.2f);
    const Case cases[] = {
        // A slab on two cubes, the finger toward the second.
        {"Rectangle", {{"cube", 5, 5}, {"cube", 6, 5}}, plusX, 5, 5, 6, 5},
        // On a cube and a cylinder of its height.
        {"Rectangle", {{"cube", 5, 5}, {"CylinderElement", 6, 5}}, plusX, 5, 5, 6, 5},
        // Toward an empty cell: the cube on the other side holds the other end.
        {"Rectangle", {{"cube", 4, 5}, {"cube", 5, 5}}, plusX, 4, 5, 5, 5},
        // Over a cube beside a tall cylinder: neither pair is level.
        {"Rectangle", {{"CylinderLong", 4, 5}, {"cube", 5, 5}}, minusX},
        // Over a lone cylinder.
        {"Rectangle", {{"CylinderElement", 5, 5}}, plusX},
        // A long triangle toward an empty cell: the cube behind holds the other end.
        {"TriangleLong", {{"cube", 5, 5}, {"cube", 5, 4}}, plusZ, 5, 4, 5, 5},
    };
    auto kind = [](const char* name) {
        return *std::find_if(std::begin(kKinds), std::end(kKinds),
                             [&](const Kind& k) { return std::string(k.name) == name; });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        Reopen();
        float top = 0.0f;  // of the column at (5, 5)
        for (const Column& column : c.columns) {
            kind(column.kind).create(*cubes, *panel);
            app->StepFrame();
            PointAt(Cell(column.a, column.i));
            place->place();
            if (column.a == 5 && column.i == 5) top = Box(*Placed().back()).max().y;
        }
        kind(c.kind).create(*cubes, *panel);
        app->StepFrame();
        engine::Entity* element = Floating();
        ASSERT_NE(element, nullptr);
        const Vec3 appeared = element->transform().position();
        PointAt(Cell(5, 5) + Vec3(c.off.x, top, c.off.z));
        if (c.i1 < 0) {
            EXPECT_EQ(element->transform().position(), appeared);
        } else {
            const Vec3 middle = 0.5f * (Cell(c.a0, c.i0) + Cell(c.a1, c.i1));
            EXPECT_NEAR(Box(*element).center.x, middle.x, 1e-4f);
            EXPECT_NEAR(Box(*element).center.z, middle.z, 1e-4f);
            EXPECT_NEAR(Box(*element).min().y, 1.0f, 1e-4f) << "on the tops under it";
        }
        place->place();
        EXPECT_LE(DeepestOverlap(Placed()).first, 0.01f) << DeepestOverlap(Placed()).second;
        ExpectStillAfterFinish();
    }
}

TEST_F(Placement, ASlabCoversTwoWholeCellsOnTheSideItIsTakenTo) {
    struct Case {
        int a;
        float side;  // where on the cell the finger is, along x
        int firstCell;
    };
    const Case cases[] = {{3, 0.2f, 3}, {3, -0.2f, 2}, {10, 0.2f, 9}, {0, -0.2f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("cell " + std::to_string(c.a) + ", side " + std::to_string(c.side));
        while (game::BuildingElements::Undo()) {
        }
        panel->createRectangle();
        app->StepFrame();
        PointAt(Cell(c.a, 4) + Vec3(c.side, 0, 0));
        engine::Entity* slab = Floating();
        ASSERT_NE(slab, nullptr);
        const engine::Bounds box = Box(*slab);
        // Cells are one apart along x: from the middle of the gap before the first cell to the
        // middle of the gap after the second.
        EXPECT_NEAR(box.min().x, Cell(c.firstCell, 4).x - 0.5f, 1e-4f);
        EXPECT_NEAR(box.max().x, Cell(c.firstCell + 1, 4).x + 0.5f, 1e-4f);
        EXPECT_NEAR(box.center.z, Cell(c.a, 4).z, 1e-4f) << "one cell deep: centred";
    }
}

TEST_F(Placement, TenQuickTapsThenFinishLeaveABuildingThatStandsStill) {
    for (int i = 0; i < 10; ++i) cubes->cube();
    // And every other kind twice, without moving the finger either.
    for (const Kind& kind : kKinds)
        for (int i = 0; i < 2; ++i) kind.create(*cubes, *panel);
    place->place();
    app->StepFrame();
    std::vector<engine::Entity*> placed = Placed();
    ASSERT_EQ(placed.size(), 22u);
    EXPECT_LE(DeepestOverlap(placed).first, 0.01f) << DeepestOverlap(placed).second;
    ExpectStillAfterFinish();
}

TEST_F(Placement, AnElementThatWouldBeFixedInsideAnotherGoesOnTopOfItFirst) {
    cubes->cube();
    app->StepFrame();
    PointAt(Cell(2, 2));
    place->place();
    engine::Entity* below = Placed().at(0);
    cubes->cube();
    app->StepFrame();
    engine::Entity* cube = Floating();
    ASSERT_NE(cube, nullptr);
    cube->transform().SetPosition(below->transform().position() + Vec3(0.2f, 0.3f, 0.0f));
    place->place();
    EXPECT_NEAR(Box(*cube).min().y, Box(*below).max().y, 1e-4f);
    EXPECT_NEAR(cube->transform().position().x, below->transform().position().x + 0.2f, 1e-5f)
        << "it only rises";

    // A slab on a lone cube's top would hang an end in the air: it goes to a free place instead.
    cubes->cube();
    app->StepFrame();
    PointAt(Cell(7, 2));
    panel->createRectangle();
    app->StepFrame();
    engine::Entity* slab = Floating();
    ASSERT_NE(slab, nullptr);
    slab->transform().SetPosition(Cell(7, 2) + Vec3(0.5f, 0.25f, 0.0f));
    place->place();
    EXPECT_NEAR(Box(*slab).min().y, 0.0f, 1e-4f) << "on the grid";
    EXPECT_LE(DeepestOverlap(Placed()).first, 0.01f) << DeepestOverlap(Placed()).second;
}

// On a grid with no free cell, a new element goes onto the nearest column top that holds it
// up; the spawn point's column, one cube higher than the rest, would leave a slab's end hanging.
TEST_F(Placement, OnAFullGridANewLongElementLiesWhereBothOfItsCellsHoldItUp) {
    const int cells = game::cellBG::cellNumber * game::cellBG::cellNumber;
    for (int i = 0; i <= cells; ++i) cubes->cube();
    panel->createRectangle();
    app->StepFrame();
    engine::Entity* slab = Floating();
    ASSERT_NE(slab, nullptr);
    place->place();
    ASSERT_EQ(Placed().size(), std::size_t(cells) + 2);
    EXPECT_NEAR(Box(*slab).min().y, 1.0f, 1e-4f) << "on the first layer, not on the taller column";
    EXPECT_LE(DeepestOverlap(Placed()).first, 0.01f) << DeepestOverlap(Placed()).second;
    ExpectStillAfterFinish();
}

TEST_F(Placement, AMouseMovedToPlaceWithItsButtonUpFixesTheElementWhereItWasLetGo) {
    engine::Ref<game::placeCube> placing = place;
    app->Find("Place")->GetComponent<engine::Button>()->onClick.Add([placing] {
        if (placing) placing->place();
    });
    engine::Input& input = *app->GetSystem<engine::Input>();
    auto mouse = [&](engine::InputEvent::Type type, engine::Vec2 at) {
        engine::InputEvent e{type};
        e.position = at;
        input.Push(e);
        app->StepFrame();
    };
    using T = engine::InputEvent::Type;
    cubes->cube();
    app->StepFrame();
    mouse(T::PointerDown, OnScreen(Cell(2, 2)));
    mouse(T::PointerMove, OnScreen(Cell(3, 2)));
    mouse(T::PointerMove, OnScreen(Cell(6, 3)));
    mouse(T::PointerUp, OnScreen(Cell(6, 3)));
    engine::Entity* cube = Floating();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->transform().position(), Cell(6, 3) + Vec3(0, 0.5f, 0));
    // On the way to the button, over other cells and a placed-free stretch of the grid.
    const engine::Vec2 button =
        app->Find("Place")->GetComponent<engine::RectTransform>()->WorldCenter();
    for (float f : {0.25f, 0.5f, 0.75f})
        mouse(T::PointerMove, OnScreen(Cell(6, 3)) + (button - OnScreen(Cell(6, 3))) * f);
    mouse(T::PointerMove, button);
    mouse(T::PointerDown, button);
    mouse(T::PointerUp, button);
    ASSERT_EQ(Placed().size(), 1u) << "the place button fixed it";
    EXPECT_EQ(Placed()[0]->transform().position(), Cell(6, 3) + Vec3(0, 0.5f, 0));
}

TEST_F(Placement, TheElementStaysWhereNothingOrAWidgetIsUnderThePointer) {
    cubes->cube();
    app->StepFrame();
    PointAt(Cell(3, 3));
    engine::Entity* cube = Floating();
    ASSERT_NE(cube, nullptr);
    const Vec3 rest = cube->transform().position();

    PointAtScreen({1270, 710});  // sky: the ray strikes nothing
    EXPECT_EQ(cube->transform().position(), rest);

    // A button in front of a cell keeps the press for itself.
    engine::Vec2 button = app->Find("Over")->GetComponent<engine::RectTransform>()->WorldCenter();
    PointAtScreen(button);
    EXPECT_EQ(cube->transform().position(), rest);
}

// The floating element tells the pointer ray of the frame and what it struck; the ray and its
// answer follow a moving finger, and only the floating element moves with it: a placed one
// carries no follower any more.
TEST_F(Placement, TheFloatingElementSeesThePointerRayOfTheFrame) {
    cubes->cube();
    app->StepFrame();
    PointAt(Cell(2, 3));
    cubes->cube();  // the first is fixed on (2, 3)
    app->StepFrame();
    engine::Entity* placed = app->FindWithTag("placed");
    ASSERT_NE(placed, nullptr);
    const engine::Vec3 origin = engine::Camera::main()->transform().position();
    for (const auto& [a, i] : {std::pair{7, 1}, std::pair{4, 8}, std::pair{2, 3}}) {
        SCOPED_TRACE("cell " + std::to_string(a) + ", " + std::to_string(i));
        finger->Press(OnScreen(Cell(a, i)));
        app->StepFrame();
        const bool onThePlacedOne = a == 2 && i == 3;
        EXPECT_EQ(placed->GetComponent<game::cubePos>(), nullptr);
        ASSERT_NE(Floating(), nullptr);
        auto* follow = Floating()->GetComponent<game::cubePos>();
        ASSERT_NE(follow, nullptr);
        EXPECT_LT(glm::length(follow->ray().origin - origin), 1.0f);
        auto hit = follow->hit();
        ASSERT_TRUE(hit && hit->collider);
        EXPECT_EQ(&hit->collider->entity() == placed, onThePlacedOne);
        if (!onThePlacedOne) {
            EXPECT_LT(glm::length(hit->point - Cell(a, i)), 0.5f);
        }
        finger->Release(OnScreen(Cell(a, i)));
        app->StepFrame();
        EXPECT_EQ(placed->transform().position(), Cell(2, 3) + Vec3(0, 0.5f, 0));
        EXPECT_EQ(Floating()->transform().position(),
                  Cell(a, i) + Vec3(0, onThePlacedOne ? 1.5f : 0.5f, 0));
    }
}

TEST_F(Placement, AfterFinishingTheFloatingElementNoLongerFollows) {
    cubes->cube();
    app->StepFrame();
    PointAt(Cell(1, 1));
    finisher->finishLevel();
    engine::Entity* cube = Floating();
    ASSERT_NE(cube, nullptr);
    const Vec3 rest = cube->transform().position();
    PointAt(Cell(8, 8));
    EXPECT_EQ(cube->transform().position(), rest);
}

TEST_F(Placement, ElementsWearOneOfTheThreeMaterials) {
    for (int i = 0; i < 12; ++i) cubes->cube();
    app->StepFrame();
    std::set<std::string> worn;
    for (engine::Entity* e : Placed()) {
        auto material = e->GetComponent<engine::MeshRenderer>()->sharedMaterial();
        ASSERT_NE(material, nullptr);
        worn.insert(material->name());
    }
    EXPECT_EQ(worn, (std::set<std::string>{"1", "2", "3"}));
}

TEST_F(Placement, NoMoreElementsAreMadeThanABuildingHolds) {
    const std::size_t most = game::BuildingElements::MAX_ELEMENTS;
    for (std::size_t i = 0; i < most + 5; ++i) cubes->cube();
    app->StepFrame();
    EXPECT_EQ(Placed().size(), most);
    EXPECT_EQ(Floating(), nullptr);
    EXPECT_TRUE(engine::Log::Contains("A building holds at most 1000 elements"));
}

}  // namespace
