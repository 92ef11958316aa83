// The floating element under the pointer: onto cells, onto placed elements, and where it
// must stay put.
#include <gtest/gtest.h>

#include "game/editor/BuildingElements.h"

#include <algorithm>
#include <string>
#include <utility>

#include "EditorTest.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/editor/BuildingElements.h"
#include "game/editor/cubePos.h"

namespace {

using engine::Vec3;

class Placement : public EditorTest {
protected:
    Placement() { Open(); }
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

// The kinds of element, each with the button operation that makes it.
using Create = void (*)(game::createCube&, game::objectCreationFromPanel&);
struct Kind {
    const char* name;
    Create create;
};
const Kind kKinds[] = {
    {"cube", [](auto& c, auto&) { c.cube(); }},
    {"Triangle", [](auto&, auto& p) { p.createTriangle(); }},
    {"TriangleLong", [](auto&, auto& p) { p.createTriangleLong(); }},
    {"Rectangle", [](auto&, auto& p) { p.createRectangle(); }},
    {"CylinderElement", [](auto&, auto& p) { p.createCylinder(); }},
    {"CylinderLong", [](auto&, auto& p) { p.createCylinderLong(); }},
};

engine::Bounds Box(engine::Entity& e) {
    return e.GetComponent<engine::MeshRenderer>()->bounds();
}

// How deep two boxes enter each other: the smallest of their shared lengths along x, y and z
// (0 when they are apart).
float Depth(const engine::Bounds& a, const engine::Bounds& b) {
    float depth = 1e9f;
    for (int axis = 0; axis < 3; ++axis)
        depth = std::min(
            depth, std::min(a.max()[axis], b.max()[axis]) - std::max(a.min()[axis], b.min()[axis]));
    return std::max(depth, 0.0f);
}

// The deepest that two of these elements enter each other, with the pair's names.
std::pair<float, std::string> DeepestOverlap(const std::vector<engine::Entity*>& elements) {
    std::pair<float, std::string> deepest{0.0f, ""};
    for (size_t i = 0; i < elements.size(); ++i)
        for (size_t j = i + 1; j < elements.size(); ++j) {
            const float d = Depth(Box(*elements[i]), Box(*elements[j]));
            if (d > deepest.first)
                deepest = {d, elements[i]->name() + " and " + elements[j]->name()};
        }
    return deepest;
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

TEST_F(Placement, EveryKindOnEveryOtherStandsOnItWithoutEnteringIt) {
    const Vec3 cell = Cell(5, 5);
    for (const Kind& below : kKinds)
        for (const Kind& above : kKinds)
            for (bool throughTheSide : {false, true}) {
                SCOPED_TRACE(std::string(above.name) + " on " + below.name +
                             (throughTheSide ? ", aimed at its side" : ", aimed at its top"));
                while (game::BuildingElements::Undo()) {
                }
                app->StepFrame();
                below.create(*cubes, *panel);
                app->StepFrame();
                PointAt(cell);
                engine::Entity* base = Floating();
                ASSERT_NE(base, nullptr);
                ASSERT_EQ(base->name(), std::string(below.name) + "(Clone)");
                EXPECT_NEAR(Box(*base).min().y, 0.0f, 1e-4f) << "it stands on the grid";

                above.create(*cubes, *panel);
                app->StepFrame();
                const engine::Bounds b = Box(*base);
                // Its face toward the camera, low down, or its middle (through its top or its
                // slope).
                PointAt(throughTheSide
                            ? Vec3(b.center.x, b.min().y + 0.25f * b.size().y, b.min().z + 0.02f)
                            : b.center);
                engine::Entity* top = Floating();
                ASSERT_NE(top, nullptr);
                place->place();
                EXPECT_NEAR(Box(*top).min().y, b.max().y, 1e-4f) << "stands on the one below";
                const auto [depth, pair] = DeepestOverlap(Placed());
                EXPECT_LE(depth, 0.01f) << pair;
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
    std::vector<Vec3> before;
    for (engine::Entity* e : placed) before.push_back(e->transform().position());

    finisher->finishLevel();
    app->RunFrames(120);  // two seconds
    for (size_t i = 0; i < placed.size(); ++i)
        EXPECT_LT(glm::length(placed[i]->transform().position() - before[i]), 0.05f)
            << placed[i]->name() << " at " << i;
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
