// "Level1" of the game in the real window: what the player sees, and a shot fired by a click.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "WindowTest.h"
#include "app/LevelRequest.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Tags.h"
#include "game/hud/LiveItem.h"
#include "game/menu/LevelButton.h"

namespace tests::window {
namespace {

class LevelOneWindow : public WindowTest {
protected:
    void OpenLevelOne() {
        Open();
        app().AddSystem<game::app::LevelRequest>(1);
        app().LoadScene(0);
        ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == "Level1"; }, 900))
            << "still in " << app().activeScene().name();
        Run(45);  // the building settles, the HUD lays itself out
    }

    engine::Vec2 ShootButtonCenter(float& size) {
        engine::Entity* shoot = app().Find("ShootButton");
        EXPECT_NE(shoot, nullptr);
        if (!shoot) return {};
        auto* rect = shoot->GetComponent<engine::RectTransform>();
        size = rect->worldRect().width;
        return rect->WorldCenter();
    }

    // Life icons that still show a full ball: a dark centre.
    int FullLives() {
        int full = 0;
        for (game::LiveItem* life : app().FindAll<game::LiveItem>()) {
            auto* rect = life->entity().GetComponent<engine::RectTransform>();
            Rgb c = PixelAtScreenPoint(rect->WorldCenter());
            if (c[0] + c[1] + c[2] < 3 * 90) ++full;
        }
        return full;
    }
};

TEST_F(LevelOneWindow, ShowsSkyFieldBuildingAndShootButton) {
    OpenLevelOne();
    KeepScreenshot("level1");
    for (auto [x, y] : {std::pair{200, 200}, std::pair{1100, 250}})
        EXPECT_TRUE(BlueDominant(Pixel(x, y)))
            << "sky at " << x << ", " << y << ": " << Describe(Pixel(x, y));
    for (auto [x, y] : {std::pair{1265, 712}, std::pair{640, 712}})
        EXPECT_TRUE(GreenDominant(Pixel(x, y)))
            << "field at " << x << ", " << y << ": " << Describe(Pixel(x, y));

    // The shoot button's red face, off its centre and off its cross hairs.
    float size = 0.0f;
    engine::Vec2 shoot = ShootButtonCenter(size);
    ASSERT_GT(size, 20.0f);
    Rgb face = PixelAtScreenPoint(shoot + engine::Vec2(0.25f * size, 0.25f * size));
    EXPECT_TRUE(face[0] > 150 && face[1] < 120 && face[2] < 120)
        << "shoot button face " << Describe(face);

    // The building: a block's projected centre is drawn by the block itself, since hiding the
    // building's renderers changes what is there.
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    std::vector<engine::Entity*> blocks = app().FindAllWithTag(game::tags::kBlock);
    ASSERT_FALSE(blocks.empty());
    engine::EventSystem* events = engine::EventSystem::Get();
    std::optional<engine::Vec2> probe;
    for (engine::Entity* b : blocks) {
        auto* r = b->GetComponent<engine::MeshRenderer>();
        if (!r) continue;
        engine::Vec3 s = camera->WorldToScreenPoint(r->bounds().center);
        engine::Vec2 p(s.x, s.y);
        if (s.z > 0.0f && p.x > 0 && p.y > 0 && p.x < 1280 && p.y < 720 &&
            events->RaycastAll(p).empty()) {
            probe = p;
            break;
        }
    }
    ASSERT_TRUE(probe) << "no block is in view";
    Rgb withBuilding = PixelAtScreenPoint(*probe);
    for (engine::Entity* b : blocks)
        for (auto* r : b->GetComponentsInChildren<engine::MeshRenderer>()) r->SetEnabled(false);
    app().time().timeScale = 0.0f;  // nothing moves between the two pictures
    Run(1);
    Rgb without = PixelAtScreenPoint(*probe);
    int change = std::abs(withBuilding[0] - without[0]) + std::abs(withBuilding[1] - without[1]) +
                 std::abs(withBuilding[2] - without[2]);
    EXPECT_GT(change, 60) << "block pixel " << Describe(withBuilding) << ", without the building "
                          << Describe(without);
}

TEST_F(LevelOneWindow, ClickingTheShootButtonFiresABall) {
    OpenLevelOne();
    int livesBefore = FullLives();
    int ballsBefore = stats().InstancesOf("Sphere");
    ASSERT_EQ(livesBefore, 5);

    float size = 0.0f;
    engine::Vec2 shoot = ShootButtonCenter(size);
    Click(shoot, 30);  // held for half a second: a charged shot
    Run(20);
    EXPECT_GT(stats().InstancesOf("Sphere"), ballsBefore) << "no ball is drawn after the shot";
    EXPECT_GE(stats().DrawCallsFor("Sphere"), 1);
    EXPECT_EQ(FullLives(), livesBefore - 1) << "a life icon should have emptied";
}

TEST_F(LevelOneWindow, ThePauseButtonShowsThePauseDialogOverTheStoppedGame) {
    OpenLevelOne();
    engine::Vec2 pause = CenterOf("PauseButton");
    Rgb skyBefore = Pixel(200, 200);
    Click(pause);
    Run(10);
    EXPECT_EQ(app().time().timeScale, 0.0f);
    engine::Entity* dialog = app().Find("PauseDialog");
    ASSERT_NE(dialog, nullptr) << "no pause dialog is up";
    // The dialog's veil darkens the sky behind it, and its continue button is drawn.
    Rgb skyAfter = Pixel(200, 200);
    EXPECT_LT(skyAfter[0] + skyAfter[1] + skyAfter[2],
              skyBefore[0] + skyBefore[1] + skyBefore[2] - 60)
        << Describe(skyBefore) << " then " << Describe(skyAfter);
    KeepScreenshot("pause");
    Click(CenterOf("ContinueButton"));
    Run(5);
    EXPECT_EQ(app().time().timeScale, 1.0f);
    EXPECT_EQ(app().Find("PauseDialog"), nullptr);
}

TEST_F(LevelOneWindow, TheJoystickKnobFollowsAFinger) {
    OpenLevelOne();
    engine::Joystick* stick = app().FindFirst<engine::Joystick>();
    ASSERT_NE(stick, nullptr) << "a first run shows the joystick";
    ASSERT_TRUE(stick->handle);
    engine::Vec2 start = stick->handle->WorldCenter();
    Rgb knobBefore = PixelAtScreenPoint(start);
    auto finger = [&](Uint32 type, engine::Vec2 p) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.x = p.x / 1280.0f;
        e.tfinger.y = 1.0f - p.y / 720.0f;
        e.tfinger.fingerId = 7;
        win_->HandleEvent(e);
        Run(2);
    };
    finger(SDL_FINGERDOWN, start);
    finger(SDL_FINGERMOTION, start + engine::Vec2(40.0f, 0.0f));
    finger(SDL_FINGERMOTION, start + engine::Vec2(90.0f, 0.0f));
    EXPECT_GT(stick->Horizontal(), 0.3f);
    engine::Vec2 moved = stick->handle->WorldCenter();
    EXPECT_GT(moved.x - start.x, 40.0f);
    // The bright knob is drawn where it went; the base's dark middle shows where it was.
    Rgb knobAfter = PixelAtScreenPoint(moved);
    Rgb left = PixelAtScreenPoint(start);
    EXPECT_GT(knobAfter[0] + knobAfter[1] + knobAfter[2], 3 * 170) << Describe(knobAfter);
    EXPECT_LT(left[0] + left[1] + left[2], knobBefore[0] + knobBefore[1] + knobBefore[2] - 150)
        << Describe(knobBefore) << " then " << Describe(left);
    finger(SDL_FINGERUP, start + engine::Vec2(90.0f, 0.0f));
    EXPECT_FALSE(stick->held());
    EXPECT_LT(glm::length(stick->handle->WorldCenter() - start), 2.0f);
}

// The level-select map on a first run: level 1 open, the rest locked, each drawn from its picture.
// The desktop's mouse through SDL: a drag on the field turns the view, one that starts on the
// shoot button does not; held arrow keys orbit the camera.
TEST_F(LevelOneWindow, AMouseDragOnTheFieldTurnsTheViewAndArrowKeysOrbit) {
    OpenLevelOne();
    engine::Entity* camera = app().Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    auto drag = [&](engine::Vec2 from) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(from.x);
        e.button.y = 720 - int(from.y);
        win_->HandleEvent(e);
        Run(1);
        for (int i = 1; i <= 6; ++i) {
            SDL_Event m{};
            m.type = SDL_MOUSEMOTION;
            m.motion.state = SDL_BUTTON_LMASK;
            m.motion.x = int(from.x) + 10 * i;
            m.motion.y = 720 - int(from.y);
            win_->HandleEvent(m);
            Run(1);
        }
        e.type = SDL_MOUSEBUTTONUP;
        e.button.x = int(from.x) + 60;
        win_->HandleEvent(e);
        Run(1);
    };
    float size = 0.0f;
    const engine::Vec2 shoot = ShootButtonCenter(size);
    const engine::Quat start = camera->transform().rotation();
    drag(shoot);
    EXPECT_EQ(camera->transform().rotation(), start) << "a drag from the shoot button turned it";
    const engine::Vec2 field(400.0f, 300.0f);
    ASSERT_EQ(engine::EventSystem::Get()->RaycastTop(field), nullptr);
    drag(field);
    const float yaw =
        engine::EulerAngles(camera->transform().rotation()).y - engine::EulerAngles(start).y;
    EXPECT_GT(std::abs(std::remainder(yaw, 360.0f)), 3.0f) << "60 px to the right";

    const engine::Vec3 before = camera->transform().position();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LEFT;
    win_->HandleEvent(key);
    Run(30);
    key.type = SDL_KEYUP;
    win_->HandleEvent(key);
    Run(1);
    EXPECT_GT(glm::distance(camera->transform().position(), before), 0.5f) << "Left orbits";
}

TEST_F(WindowTest, TheLevelMapShowsItsLevelButtons) {
    Open();
    app().LoadScene(0);
    ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == "Menu"; }, 600));
    app().LoadScene("SelectLevel");
    ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == "SelectLevel"; }, 60));
    Run(20);
    KeepScreenshot("select-level");
    std::vector<engine::Entity*> buttons;
    for (engine::Image* image : app().FindAll<engine::Image>())
        if (image->entity().name().starts_with("LevelButton")) buttons.push_back(&image->entity());
    ASSERT_FALSE(buttons.empty());
    // Some button on the screen shows the lock picture's grey disc with its gold padlock under
    // the level's number, which stays readable: white strokes in the middle of the disc.
    int locks = 0, readable = 0;
    for (engine::Entity* b : buttons) {
        auto* level = b->GetComponent<game::LevelButton>();
        if (!level || level->isUnlocked) continue;
        engine::RectTransform* rect = b->GetComponent<engine::RectTransform>();
        engine::Vec2 c = rect->WorldCenter();
        if (c.x < 0 || c.y < 0 || c.x >= 1280 || c.y >= 720) continue;
        float scale = rect->worldRect().width / 128.0f;  // picture pixels to screen pixels
        Rgb padlock = PixelAtScreenPoint(c + engine::Vec2(-9.0f, -41.0f) * scale);
        if (padlock[0] <= 200 || padlock[1] <= 150 || padlock[2] >= 100) continue;
        ++locks;
        int white = 0;
        for (float dy = -16.0f; dy <= 16.0f; dy += 2.0f)
            for (float dx = -24.0f; dx <= 24.0f; dx += 2.0f) {
                Rgb p = PixelAtScreenPoint(c + engine::Vec2(dx, dy + 8.0f) * scale);
                if (p[0] > 220 && p[1] > 220 && p[2] > 220) ++white;
            }
        if (white > 8) ++readable;
    }
    EXPECT_GT(locks, 0);
    EXPECT_EQ(readable, locks) << "a lock hides its level's number";
}

}  // namespace
}  // namespace tests::window
