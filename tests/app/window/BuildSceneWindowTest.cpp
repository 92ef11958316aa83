// "Build Scene" in the real window: building on the grid with the mouse, finishing, and a
// shot at the building.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "WindowTest.h"
#include "app/LevelRequest.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/TextField.h"
#include "game/editor/cellBG.h"

namespace tests::window {
namespace {

class BuildSceneWindow : public WindowTest {
protected:
    void OpenBuildScene(int width = 1280, int height = 720) {
        Open({}, width, height);
        app().AddSystem<game::app::LevelRequest>(std::string("Build Scene"));
        app().LoadScene(0);
        ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == "Build Scene"; }, 900));
        Run(5);
    }
    // A click of the mouse on a world point: the floating element follows the mouse while its
    // button is down.
    void MouseOver(engine::Vec3 world) {
        engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
        Click({s.x, s.y});
        Run(1);
    }
    engine::Entity* Floating() { return app().FindWithTag("notPlaced"); }
    // Elements from these buttons, one on the other on cell (a, i); each is pointed at
    // through the top of the one below.
    void Build(int a, int i, std::vector<const char*> buttons) {
        float top = 0.0f;
        for (const char* button : buttons) {
            Click(CenterOf(button));
            Run(2);
            MouseOver(game::cellBG::CellPosition(a, i) + engine::Vec3(0, top - 0.02f, 0));
            ASSERT_NE(Floating(), nullptr);
            top = Floating()->GetComponent<engine::MeshRenderer>()->bounds().max().y;
        }
    }
};

TEST_F(BuildSceneWindow, TheMouseBuildsOnTheGridAndTheCannonKnocksItOver) {
    OpenBuildScene();
    Click(CenterOf("InstructionCloseButton"));
    Run(2);
    ASSERT_EQ(app().Find("InstructionPanel"), nullptr);

    // The middle of the grid, where the crosshair will be.
    Build(5, 5, {"CubeButton", "CubeButton", "TriangleButton"});
    Build(4, 5, {"CubeButton", "CylinderButton"});
    Build(6, 5, {"CylinderLongButton"});
    // A slab across two cubes, a cylinder on it.
    Build(1, 3, {"CubeButton"});
    Build(2, 3, {"CubeButton"});
    Build(1, 3, {"RectangleButton", "CylinderButton"});
    Build(2, 8, {"TriangleLongButton"});
    Build(8, 2, {"CubeButton"});
    ASSERT_NE(Floating(), nullptr);
    EXPECT_NEAR(Floating()->transform().position().y, 0.5f, 1e-4f);
    Run(3);
    KeepScreenshot("build-scene");

    // The floating cube is drawn where it stands.
    engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(Floating()->transform().position());
    Rgb withCube = PixelAtScreenPoint({s.x, s.y});
    for (auto* r : Floating()->GetComponents<engine::MeshRenderer>()) r->SetEnabled(false);
    Run(1);
    Rgb without = PixelAtScreenPoint({s.x, s.y});
    EXPECT_GT(std::abs(withCube[0] - without[0]) + std::abs(withCube[1] - without[1]) +
                  std::abs(withCube[2] - without[2]),
              40)
        << Describe(withCube) << " then " << Describe(without);
    for (auto* r : Floating()->GetComponents<engine::MeshRenderer>()) r->SetEnabled(true);

    Click(CenterOf("Place"));
    Run(2);
    EXPECT_EQ(Floating(), nullptr);
    EXPECT_EQ(app().FindAllWithTag("placed").size(), 12u);
    std::vector<engine::Vec3> built;
    for (engine::Entity* e : app().FindAllWithTag("placed"))
        built.push_back(e->transform().position());
    Click(CenterOf("FinishButton"));
    Run(60);
    EXPECT_TRUE(app().FindAllWithTag("fundamental").empty());
    EXPECT_NE(app().Find("bonba"), nullptr);
    EXPECT_NE(app().Find("Cylinder"), nullptr);

    // The building stands as it was built until the shot.
    std::vector<engine::Vec3> before;
    for (engine::Entity* e : app().FindAllWithTag("placed"))
        before.push_back(e->transform().position());
    ASSERT_EQ(before.size(), built.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_LT(glm::length(before[i] - built[i]), 0.05f) << i;

    // A charged shot from the cannon at the crosshair knocks the tower over.
    Click(CenterOf("bonba"), 45);
    Run(25);
    KeepScreenshot("build-scene-shot");
    Run(60);
    float moved = 0.0f;
    std::vector<engine::Entity*> after = app().FindAllWithTag("placed");
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        moved = std::max(moved, glm::length(after[i]->transform().position() - before[i]));
    EXPECT_GT(moved, 0.5f);
}

TEST_F(BuildSceneWindow, OnAWidePhoneTheGridShowsBesideThePanelsMidBuild) {
    OpenBuildScene(2400, 1080);
    Click(CenterOf("InstructionCloseButton"));
    Run(2);
    Build(5, 5, {"CubeButton", "CubeButton", "TriangleButton"});
    Build(3, 8, {"RectangleButton", "CylinderButton"});
    Build(0, 0, {"CylinderLongButton"});
    Build(10, 0, {"TriangleLongButton"});
    Build(7, 3, {"CubeButton"});
    Run(3);
    KeepScreenshot("build-scene-2400x1080");
    // The corner cells, front and back, are drawn and not under the panels: their centres show
    // the cell's light face.
    for (auto [a, i] : {std::pair{0, 10}, std::pair{10, 10}, std::pair{1, 0}}) {
        engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(
            game::cellBG::CellPosition(a, i) + engine::Vec3(0, 0.02f, 0));
        Rgb c = PixelAtScreenPoint({s.x, s.y});
        EXPECT_GT(c[0] + c[1] + c[2], 600) << a << ", " << i << ": " << Describe(c);
    }
}

TEST_F(BuildSceneWindow, TheInstructionsShowFirstAndTheNameFieldTakesTypedText) {
    OpenBuildScene();
    ASSERT_NE(app().Find("InstructionPanel"), nullptr);
    KeepScreenshot("build-scene-instructions");
    Click(CenterOf("InstructionCloseButton"));

    // The storage code opens the save panel; here it is shown by hand.
    engine::Entity* save = nullptr;
    for (const auto& e : app().activeScene().entities())
        if (e->name() == "SavePanel") save = e.get();
    ASSERT_NE(save, nullptr);
    save->SetActive(true);
    Run(2);
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no field has the focus yet";
    Click(CenterOf("BuildingSaveName"));
    Run(2);
    auto* field = app().Find("BuildingSaveName")->GetComponent<engine::TextField>();
    ASSERT_TRUE(field->focused());
    EXPECT_TRUE(SDL_IsTextInputActive())
        << "the window asks for typed text while a field has focus";
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "K\xC3\xB6pr\xC3\xBC");
    SDL_PushEvent(&e);
    Run(2);
    EXPECT_EQ(field->text(), "K\xC3\xB6pr\xC3\xBC");
    Run(1);
    KeepScreenshot("build-scene-save");
}

}  // namespace
}  // namespace tests::window
