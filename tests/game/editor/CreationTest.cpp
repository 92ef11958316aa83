// Creating, fixing and placing elements, and the grid they go on.
#include <gtest/gtest.h>

#include "EditorTest.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/editor/BuildingElements.h"
#include "game/editor/RestingPlace.h"

namespace {

using engine::Vec3;

// Calls Open() before each test, so the grid and the components the tests call directly are there
// from the start.
class Creation : public EditorTest {
protected:
    Creation() { Open(); }
};

TEST_F(Creation, TheGridIsElevenByElevenCellsAtTheirPlaces) {
    std::vector<engine::Entity*> cells = app->FindAllWithTag("fundamental");
    ASSERT_EQ(cells.size(), 121u);
    EXPECT_EQ(cells.front()->name(), "cell(Clone)");
    EXPECT_EQ(cells.front()->transform().position(), Vec3(-4.405f, 0.0f, -4.295f));
    // The second cell is one step along z, so z runs fastest. Steps are 1 in x and 1.15 in z,
    // which puts the last cell 10 and 11.5 from the first.
    EXPECT_EQ(cells[1]->transform().position(), Vec3(-4.405f, 0.0f, 1.15f - 4.295f));
    EXPECT_EQ(cells.back()->transform().position(), Vec3(10 - 4.405f, 0.0f, 11.5f - 4.295f));
}

TEST_F(Creation, NewElementsAppearOnTheFreeCellsNearestTheSpawnPoint) {
    cubes->cube();
    // Creating the triangle fixes the cube, so one element is placed and one floats.
    panel->createTriangle();
    ASSERT_EQ(Placed().size(), 1u);
    engine::Entity* first = Placed()[0];
    EXPECT_EQ(first->name(), "cube(Clone)");
    // The cell nearest (0, 2, 0) is (4, 4) at (-0.405, 0, 0.305); the cube rests on it.
    EXPECT_EQ(first->transform().position(), Cell(4, 4) + Vec3(0, 0.5f, 0));
    EXPECT_EQ(panel->cubes.size(), 1u);
    engine::Entity* triangle = Floating();
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(triangle->name(), "Triangle(Clone)");
    EXPECT_EQ(triangle->transform().localScale(), Vec3(0.714f, 1.4375f, 0.833f));
    EXPECT_NEAR(triangle->transform().localEulerAngles().x, 270.0f, 1e-3f);
    // Not on top of the cube: on the next cell out, standing on the grid.
    const engine::Bounds box = triangle->GetComponent<engine::MeshRenderer>()->bounds();
    EXPECT_NEAR(box.min().y, 0.0f, 1e-4f);
    // The triangle's spot is worked out from the centre of its bounds: (5, 4) is one step along x
    // from the cube's (4, 4).
    const game::RestingPlace::Spot spot = game::RestingPlace::SpotOf(box.center);
    EXPECT_EQ(spot.a, 5);
    EXPECT_EQ(spot.i, 4);
}

TEST_F(Creation, PlaceFixesOneFloatingElementAndNothingWithoutOne) {
    place->place();
    EXPECT_FALSE(place->currentCube);
    cubes->cube();
    place->place();
    EXPECT_EQ(place->currentCube.get(), Placed().at(0));
    EXPECT_EQ(Floating(), nullptr);
    place->place();  // again: nothing floats
    EXPECT_EQ(Placed().size(), 1u);
}

TEST_F(Creation, AnUnknownTemplateFixesTheFloatingOneAndCreatesNothing) {
    cubes->cube();
    // The floating element is fixed even though the name is then refused, so a failed creation
    // still changes the building.
    panel->objectCreate("Dome");
    EXPECT_EQ(Placed().size(), 1u);
    EXPECT_EQ(Floating(), nullptr);
    EXPECT_TRUE(engine::Log::Contains("No element template is named \"Dome\""));
}

TEST_F(Creation, AfterFinishingCreateButtonsFixButCreateNothing) {
    cubes->cube();
    finisher->finishLevel();
    panel->createRectangle();
    EXPECT_EQ(Placed().size(), 1u) << "the element floating at the finish is fixed";
    EXPECT_EQ(Floating(), nullptr);
    cubes->cube();
    // Both tags are counted together, so a new element would be noticed whether it floated or was
    // placed.
    EXPECT_EQ(app->FindAllWithTag("placed").size() + app->FindAllWithTag("notPlaced").size(), 1u);
}

TEST_F(Creation, UndoTakesBackTheNewestElementOneAtATime) {
    cubes->cube();
    app->StepFrame();
    // The floating cube goes to this cell, and the next cube() fixes it there. The second is then
    // stacked on it in the same way.
    PointAt(Cell(1, 1));
    cubes->cube();
    app->StepFrame();
    PointAt(Cell(1, 1));  // on the first
    cubes->cube();        // the third floats on a free cell
    app->StepFrame();
    // These references turn false once their entity is destroyed, so the loop can tell which
    // element an undo took. The order has to be that of creation, with the floating one last.
    std::vector<engine::Ref<engine::Entity>> made;
    for (engine::Entity* e : Placed()) made.emplace_back(e);
    made.emplace_back(Floating());
    ASSERT_EQ(made.size(), 3u);

    // The counter is both the index of the newest element and the number that should remain: 2, 1,
    // 0.
    for (int left = 2; left >= 0; --left) {
        ASSERT_TRUE(game::BuildingElements::Undo());
        EXPECT_FALSE(made[size_t(left)]) << "the newest goes first";
        app->StepFrame();
        EXPECT_EQ(Placed().size() + (Floating() ? 1u : 0u), size_t(left));
    }
    EXPECT_FALSE(game::BuildingElements::Undo()) << "nothing is left to take back";

    // What was taken back holds nothing up: a new cube on that cell rests on the grid.
    cubes->cube();
    app->StepFrame();
    PointAt(Cell(1, 1));
    // Half a cube above the grid. Had the first cube still counted as support, the new one would
    // rest at 1.5 or higher.
    EXPECT_NEAR(Floating()->transform().position().y, 0.5f, 1e-4f);
    place->place();

    finisher->finishLevel();
    EXPECT_FALSE(game::BuildingElements::Undo()) << "a finished building keeps its elements";
    EXPECT_EQ(Placed().size(), 1u);
}

TEST(ElementFile, BadElementsAreLeftOutAndTheRestRead) {
    engine::Log::SetEcho(false);
    engine::Log::ClearCapture();
    game::ElementCatalog c = game::ElementTemplates::Parse(
        R"({"cell": {"size": [1, 0, 1]},
            "elements": [{"template": "cube", "shape": "Cube", "size": [1, 1, 1]},
                         {"template": "ball", "shape": "Sphere", "size": [1, 1, 1]},
                         {"template": "flat", "shape": "Cube", "size": [1, -1, 1]},
                         {"shape": "Cube", "size": [1, 1, 1]},
                         {"template": "slab", "shape": "Cube", "size": [2, 0.5, 1],
                          "euler": [0, "x", 0]}]})",
        "elements.json");
    ASSERT_EQ(c.elements.size(), 1u);
    EXPECT_EQ(c.elements[0].name, "cube");
    EXPECT_EQ(c.cellSize, game::ElementCatalog{}.cellSize) << "a flat cell is refused";
    // One message for each fault: the flat cell, the unknown shape, the negative size, the missing
    // template name and the angle that is not a number.
    EXPECT_EQ(engine::Log::Captured().size(), 5u);
    // Text that breaks off gives an empty catalog, not an exception.
    EXPECT_TRUE(game::ElementTemplates::Parse("[1, 2", "broken.json").elements.empty());
}

}  // namespace
