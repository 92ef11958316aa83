// "Palette Editor" in the real window: boxes of the three sizes, one selected, under the
// editor's GUI buttons, all made by the mouse through SDL's events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "WindowTest.h"
#include "app/LevelRequest.h"
#include "engine/gui/GuiSystem.h"
#include "engine/render/Camera.h"
#include "game/editor/BuildMaterials.h"

namespace tests::window {
namespace {

using engine::Vec2;

class PaletteWindow : public WindowTest {
protected:
    void OpenEditor(int width = 1280, int height = 720) {
        game::BuildMaterials::ResetClassState();
        Open({}, width, height);
        app().AddSystem<game::app::LevelRequest>(std::string("Palette Editor"));
        app().LoadScene(0);
        ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == "Palette Editor"; }, 600))
            << "still in " << app().activeScene().name();
        Run(3);
    }
    // The centre of the last GUI pass's button with this text or picture name.
    Vec2 GuiButton(const std::string& label) {
        for (const engine::GuiItem& item : app().GetSystem<engine::GuiSystem>()->buttons())
            if (item.label == label)
                return {item.rect.x + item.rect.width / 2,
                        float(app().screen().height) - (item.rect.y + item.rect.height / 2)};
        ADD_FAILURE() << "no GUI button " << label;
        return {};
    }
    Vec2 OnScreen(engine::Vec3 world) {
        engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    void Mouse(Uint32 type, Vec2 p) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = int(p.x);
            e.motion.y = app().screen().height - int(p.y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = int(p.x);
            e.button.y = app().screen().height - int(p.y);
        }
        win_->HandleEvent(e);
    }
    void Drag(Vec2 from, Vec2 to, int frames = 15) {
        Mouse(SDL_MOUSEBUTTONDOWN, from);
        Run(1);
        for (int i = 1; i <= frames; ++i) {
            Mouse(SDL_MOUSEMOTION, from + (to - from) * (float(i) / float(frames)));
            Run(1);
        }
        Mouse(SDL_MOUSEBUTTONUP, to);
        Run(1);
    }
    static bool Amber(const Rgb& c) { return c[0] > c[2] + 70 && c[1] > c[2] + 20; }
    static bool Grey(const Rgb& c) {
        return std::abs(c[0] - c[1]) < 25 && std::abs(c[1] - c[2]) < 30 && c[0] > 60;
    }
};

TEST_F(PaletteWindow, BoxesOfThreeSizesOneSelectedUnderTheEditorsButtons) {
    OpenEditor();
    const Vec2 spawn = OnScreen(game::BuildMaterials::kSpawnPoint);
    Click(GuiButton("small"));
    Drag(spawn, spawn + Vec2(-330, -40));
    Click(GuiButton("mid"));
    Drag(spawn, spawn + Vec2(200, 150));  // up, clear of the big box to come
    Click(GuiButton("deselect"));
    Click(GuiButton("big"));
    Click(spawn);  // the big box, selected where it appeared
    Run(5);
    KeepScreenshot("palette-editor");

    ASSERT_EQ(app().FindAllWithTag("Selected").size(), 1u);
    std::vector<engine::Entity*> unselected = app().FindAllWithTag("Unselected");
    ASSERT_EQ(unselected.size(), 2u);
    EXPECT_TRUE(Amber(PixelAtScreenPoint(spawn)))
        << "the selected box " << Describe(PixelAtScreenPoint(spawn));
    for (engine::Entity* box : unselected) {
        Rgb c = PixelAtScreenPoint(OnScreen(box->transform().position()));
        EXPECT_TRUE(Grey(c)) << "an unselected box " << Describe(c);
    }
    // The finish button's green face and the delete button's red one, at the right-hand edge.
    Rgb finish = PixelAtScreenPoint(GuiButton("finish") + Vec2(-25, 0));
    EXPECT_TRUE(finish[1] > finish[0] + 40 && finish[1] > finish[2] + 40) << Describe(finish);
    Rgb del = PixelAtScreenPoint(GuiButton("delete") + Vec2(-25, 0));
    EXPECT_TRUE(del[0] > del[1] + 60 && del[0] > del[2] + 60) << Describe(del);
    // The view buttons are the kit's gold buttons, "Perspective" (x 800 to 970) whole inside its
    // own: its first letters are drawn on the face, and nothing of it left of the face.
    Rgb face = Pixel(805, 48);
    EXPECT_TRUE(face[0] > 200 && face[1] > 150 && face[2] < 120) << Describe(face);
    int inside = 0, outside = 0;
    for (int y = 25; y < 72; ++y) {
        for (int x = 802; x < 860; ++x)
            if (Rgb c = Pixel(x, y); c[0] + c[1] + c[2] < 300) ++inside;
        for (int x = 770; x < 798; ++x)
            if (Rgb c = Pixel(x, y); c[0] + c[1] + c[2] < 120) ++outside;
    }
    EXPECT_GT(inside, 20) << "no word on the view button";
    EXPECT_EQ(outside, 0) << "the view button's word runs out of it";
    // In the text buttons' pill, as "Menu" and "Build" are: "Top" (x 200 to 370, y 20 to 76) has
    // round ends, so its corner shows the scene, and a darker lip along its bottom.
    const Rgb corner = Pixel(202, 22), middle = Pixel(215, 48), lip = Pixel(215, 68);
    EXPECT_FALSE(corner[0] > 200 && corner[1] > 150 && corner[2] < 120) << Describe(corner);
    EXPECT_GT(middle[0] + middle[1] + middle[2], lip[0] + lip[1] + lip[2] + 60)
        << Describe(middle) << Describe(lip);
    EXPECT_EQ(app().Find("Cylinder"), nullptr) << "the cannon shows only after Finish";
}

TEST_F(PaletteWindow, OnAWidePhoneTheButtonsGrowAndShowTheirWords) {
    OpenEditor(2400, 1080);
    const Vec2 spawn = OnScreen(game::BuildMaterials::kSpawnPoint);
    Click(GuiButton("mid"));
    Drag(spawn, spawn + Vec2(-450, -60));
    Click(GuiButton("small"));
    Drag(spawn, spawn + Vec2(400, 150));
    Click(GuiButton("deselect"));
    Click(GuiButton("big"));
    Click(spawn);
    Click(GuiButton("Top"));
    Run(5);
    KeepScreenshot("palette-editor-top-2400x1080");
    Click(GuiButton("Perspective"));
    Run(5);
    KeepScreenshot("palette-editor-2400x1080");
    // The finish button's face is half as large again as on a 1280 x 720 screen: more of it is
    // green across one row than the whole 70 pixels of the smaller face.
    const Vec2 finish = GuiButton("finish");
    const engine::GuiRect* rect = nullptr;
    for (const engine::GuiItem& item : app().GetSystem<engine::GuiSystem>()->buttons())
        if (item.label == "finish") rect = &item.rect;
    ASSERT_NE(rect, nullptr);
    EXPECT_NEAR(rect->width, 105.0f, 1e-3f);
    int green = 0;
    // A row above the check mark, inside the rounded corners.
    const int row = app().screen().height - int(rect->y + 0.22f * rect->width);
    for (int x = int(rect->x); x < int(rect->x + rect->width); ++x) {
        Rgb c = PixelAtScreenPoint({float(x), float(row)});
        if (c[1] > c[0] + 40 && c[1] > c[2] + 40) ++green;
    }
    EXPECT_GT(green, 75) << "at " << finish.x;
}

TEST_F(PaletteWindow, FinishDropsTheBoxesAndTheFireButtonShoots) {
    OpenEditor();
    const Vec2 spawn = OnScreen(game::BuildMaterials::kSpawnPoint);
    Click(GuiButton("mid"));
    Drag(spawn, spawn + Vec2(-300, -40));
    Click(GuiButton("small"));
    Click(spawn);  // stays selected: it keeps its place in the air
    Click(GuiButton("deselect"));
    Click(spawn);
    Click(GuiButton("finish"));
    ASSERT_NE(app().Find("bonba"), nullptr);
    ASSERT_NE(app().Find("Cylinder"), nullptr);
    Run(150);
    engine::Entity* fallen = app().FindWithTag("Unselected");
    ASSERT_NE(fallen, nullptr);
    EXPECT_LT(fallen->transform().position().y, 10.0f);

    const int spheres = stats().InstancesOf("Sphere");
    Click(CenterOf("bonba"), 40);
    Run(12);
    KeepScreenshot("palette-finished");
    EXPECT_GT(stats().InstancesOf("Sphere"), spheres) << "no ball is drawn after the shot";
}

}  // namespace
}  // namespace tests::window
