// The floating element under the pointer: onto cells, onto placed elements, and where it
// must stay put.
#include <gtest/gtest.h>

#include "game/editor/BuildingElements.h"

#include "EditorTest.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::Vec3;

// Lowest height of the element's mesh, read from the renderer's bounds. The entity must carry a
// MeshRenderer, because the pointer is used without a check.
float Bottom(engine::Entity& e) {
    return e.GetComponent<engine::MeshRenderer>()->bounds().min().y;
}
float Top(engine::Entity& e) {
    return e.GetComponent<engine::MeshRenderer>()->bounds().max().y;
}

class Placement : public EditorTest {
protected:
    // The base class is fully built before this body runs, so Open() can already use the app, and
    // each test starts with the editor open.
    Placement() { Open(); }
};

TEST_F(Placement, ACubeRestsOnACellAndStandsOnAPlacedCube) {
    cubes->cube();
    app->StepFrame();
    PointAt(Cell(2, 3));
    engine::Entity* first = Floating();
    // ASSERT rather than EXPECT: the test must end here on null, since the pointer is dereferenced
    // next.
    ASSERT_NE(first, nullptr);
    // An element's position is its centre. The cube is 1 high, so resting on a cell at height 0
    // puts the centre at 0.5.
    EXPECT_EQ(first->transform().position(), Cell(2, 3) + Vec3(0, 0.5f, 0));

    cubes->cube();  // fixes the first where it stands
    app->StepFrame();
    PointAt(Cell(2, 3) + Vec3(0, 1.0f, 0));  // the first cube's top face
    engine::Entity* second = Floating();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    // The first cube's top is at 1.0 and half of the new cube adds 0.5, which gives 1.5.
    EXPECT_EQ(second->transform().position(), Cell(2, 3) + Vec3(0, 1.5f, 0));
    EXPECT_EQ(first->transform().position(), Cell(2, 3) + Vec3(0, 0.5f, 0))
        << "a placed element never moves";
}

TEST_F(Placement, EveryElementStandsOnItsCellAndOnTheOneBelowWithoutGapOrOverlap) {
    using Create = void (*)(game::createCube&, game::objectCreationFromPanel&);
    // Each entry pairs the name expected on the new entity with the call that makes it. The
    // lambdas capture nothing, which is what lets them convert to the plain function pointer
    // Create.
    const std::pair<const char*, Create> kinds[] = {
        {"cube", [](auto& c, auto&) { c.cube(); }},
        {"Triangle", [](auto&, auto& p) { p.createTriangle(); }},
        {"TriangleLong", [](auto&, auto& p) { p.createTriangleLong(); }},
        {"Rectangle", [](auto&, auto& p) { p.createRectangle(); }},
        {"CylinderElement", [](auto&, auto& p) { p.createCylinder(); }},
        {"CylinderLong", [](auto&, auto& p) { p.createCylinderLong(); }},
    };
    int column = 0;
    for (const auto& [name, create] : kinds) {
        SCOPED_TRACE(name);
        const Vec3 cell = Cell(column, 6);
        // The six kinds land in columns 0, 2, 4, 6, 8 and 10, with a free column between
        // neighbouring stacks.
        column += 2;
        create(*cubes, *panel);
        app->StepFrame();
        PointAt(cell);
        engine::Entity* base = Floating();
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->name(), std::string(name) + "(Clone)");
        // Only x and z are compared with the cell. The height is checked through the bounds
        // instead, because the kinds need not share the cube's half height.
        EXPECT_NEAR(Bottom(*base), 0.0f, 1e-4f);
        EXPECT_NEAR(base->transform().position().x, cell.x, 1e-5f);
        EXPECT_NEAR(base->transform().position().z, cell.z, 1e-5f);

        // A cube on top of it, pointed at through the base's top.
        cubes->cube();
        app->StepFrame();
        // Aims 0.01 below the top, so the target lies just within the base's bounds and not on
        // their upper edge.
        PointAt({cell.x, Top(*base) - 0.01f, cell.z});
        engine::Entity* onTop = Floating();
        ASSERT_NE(onTop, nullptr);
        EXPECT_NEAR(Bottom(*onTop), Top(*base), 1e-4f);
        place->place();
    }
}

TEST_F(Placement, TheElementStaysWhereNothingOrItselfOrAWidgetIsUnderThePointer) {
    cubes->cube();
    app->StepFrame();
    PointAt(Cell(3, 3));
    engine::Entity* cube = Floating();
    ASSERT_NE(cube, nullptr);
    // Taken once the cube stands on its cell; each of the three pointer moves below must leave it
    // unchanged.
    const Vec3 rest = cube->transform().position();

    PointAtScreen({1270, 710});  // sky: the ray strikes nothing
    EXPECT_EQ(cube->transform().position(), rest);

    PointAt(rest + Vec3(0, 0.5f, 0));  // its own top: the ray strikes the element itself
    EXPECT_EQ(cube->transform().position(), rest);

    // A button in front of a cell keeps the press for itself.
    engine::Vec2 button = app->Find("Over")->GetComponent<engine::RectTransform>()->WorldCenter();
    PointAtScreen(button);
    EXPECT_EQ(cube->transform().position(), rest);
}

TEST_F(Placement, AfterFinishingTheFloatingElementNoLongerFollows) {
    cubes->cube();
    app->StepFrame();
    PointAt(Cell(1, 1));
    finisher->finishLevel();
    engine::Entity* cube = Floating();
    ASSERT_NE(cube, nullptr);
    // Read after finishLevel, so the check covers only what later pointer moves do. The cube is
    // still returned by Floating() here; it just no longer follows.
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
    // The set keeps each name once, so equality demands both that all three materials occur and
    // that no other does.
    EXPECT_EQ(worn, (std::set<std::string>{"1", "2", "3"}));
}

TEST_F(Placement, NoMoreElementsAreMadeThanABuildingHolds) {
    const std::size_t most = game::BuildingElements::MAX_ELEMENTS;
    // Five calls more than fit. The refused calls make nothing, yet the last accepted cube still
    // ends up placed, so the full number is placed and nothing floats.
    for (std::size_t i = 0; i < most + 5; ++i) cubes->cube();
    app->StepFrame();
    EXPECT_EQ(Placed().size(), most);
    EXPECT_EQ(Floating(), nullptr);
    // The number is written out in this text, while the counts above follow MAX_ELEMENTS.
    EXPECT_TRUE(engine::Log::Contains("A building holds at most 1000 elements"));
}

}  // namespace
