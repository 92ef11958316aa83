/*
 * Checks the level's HUD as it is laid out and rebuilt: where controls sit on several landscape
 * screens, what a finger would hit there, and what a reloaded level starts with. The layout test
 * compares world rectangles with the screen and with each other, and asks the event system which
 * graphic is on top at a point. The other tests look at the camera controller's shared instance
 * after a restart and at the level numbers on the end dialog's ribbon.
 */
#include "engine/ui/EventSystem.h"
#include "engine/ui/Rect.h"
#include "game/hud/GameUIController.h"
#include "game/play/FixedJoystick.h"
#include "game/play/LevelFixture.h"
#include "game/play/MovementButton.h"
#include "game/play/ZovButton.h"

namespace {
// Allows half a pixel on every side for rounding in the layout: on a 1280 wide screen a right edge
// at 1280.5 passes and one at 1281 fails.
bool Inside(const engine::Rect& r, const engine::Screen& s) {
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= s.width + 0.5f &&
           r.y + r.height <= s.height + 0.5f;
}
// The comparisons are strict, so rectangles that only share an edge do not overlap: one that ends
// at x = 100 is clear of one that starts there.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}
}  // namespace

// The built HUD on phone screens held in landscape: every control on screen, none over another,
// each one reached by a finger at its centre, the crosshair on the view's centre.
TEST_F(LevelTest, TheHudFitsLandscapePhoneScreensWithEveryControlReachable) {
    struct Case {
        // Width to height runs from 4:3 at 1024 x 768 to 20:9 at 2400 x 1080.
        int width, height;
    } cases[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {1024, 768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Restart();
        // Set after Restart and before the load, so that the level is built for this screen size.
        app->screen().width = c.width;
        app->screen().height = c.height;
        LoadFullLevel();
        Frames(1);
        const auto rect = [](engine::Entity& e) {
            return e.GetComponent<engine::RectTransform>()->worldRect();
        };
        auto& events = *app->GetSystem<engine::EventSystem>();
        // These hits are tested before the joystick is shown below, since it shares the movement
        // buttons' corner and could take the touch.
        for (engine::Entity* e : {&level.hud.shootButton->entity(), level.hud.pauseButton.get(),
                                  &level.hud.movementButtons[0]->entity()}) {
            engine::Graphic* top = events.RaycastTop(CentreOf(*e));
            ASSERT_NE(top, nullptr) << e->name();
            // A button's own child, such as its label, may be the graphic that is hit; anything
            // else on top means the button is covered.
            EXPECT_TRUE(&top->entity() == e || top->entity().transform().IsChildOf(e->transform()))
                << e->name() << " is under " << top->entity().name();
        }
        std::vector<engine::Entity*> controls = {
            &level.hud.shootButton->entity(),     level.hud.pauseButton.get(),
            &level.hud.powerBar->entity(),        &level.hud.levelProgressBar->entity(),
            &level.hud.liveItemContent->entity(), &level.hud.scoreText->entity()};
        for (const auto& b : level.hud.movementButtons) controls.push_back(&b->entity());
        for (engine::Entity* e : controls)
            EXPECT_TRUE(Inside(rect(*e), app->screen())) << e->name();
        // The joystick is shown for the layout check only (it shares the
        // buttons' corner, shown instead of them).
        level.hud.joystick->entity().SetActive(true);
        EXPECT_TRUE(Inside(rect(level.hud.joystick->entity()), app->screen()));
        // Starting j at i + 1 takes each pair once and never compares a control with itself. The
        // joystick is not in the list, as it would overlap the buttons it replaces.
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(Overlap(rect(*controls[i]), rect(*controls[j])))
                    << controls[i]->name() << " and " << controls[j]->name();

        const engine::Vec2 centre = CentreOf(*level.hud.crosshair);
        EXPECT_NEAR(centre.x, c.width * 0.5f, 0.5f);
        EXPECT_NEAR(centre.y, c.height * 0.5f, 0.5f);
        // Null also means that the crosshair itself does not catch the touch, although it is drawn
        // at this very point.
        EXPECT_EQ(events.RaycastTop(centre), nullptr) << "a finger at the centre drags the view";
    }
}

TEST_F(LevelTest, EachLevelLoadBringsItsOwnCameraController) {
    LoadFullLevel();
    game::cameraMovement* first = game::cameraMovement::Instance();
    EXPECT_EQ(first, level.play.cameraController.get());
    // Leaves the first controller with a button held, so that a press carried over into the
    // reloaded level would show up in the second one's pressedButton. After the restart the first
    // pointer is not used again.
    first->PressLeft();
    manager->RestartLevel();
    Frames(1);
    game::cameraMovement* second = game::cameraMovement::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, level.play.cameraController.get());
    EXPECT_EQ(second->pressedButton, game::cameraMovement::BUTTONS_RELEASED);
    EXPECT_EQ(second->point, engine::Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(engine::Log::Contains("No instance of cameraMovement"));
}

// The level-end dialog's ribbon names this level and the next one.
TEST_F(LevelTest, TheLevelEndRibbonShowsThisAndTheNextLevelNumber) {
    LoadFullLevel(3, {}, 6);  // build index 6 is level 4
    Frames(1);
    level.hud.levelEndDialog->entity().SetActive(true);
    // The ribbon texts are read only after the dialog has been active for a frame.
    Frames(1);
    auto text = [&](const char* name) {
        engine::Transform* t =
            level.hud.levelEndDialog->transform().Find(std::string("Ribbon/") + name);
        // A label that is not found yields "(none)", so the comparison fails with a readable value
        // instead of following a null pointer.
        return t ? t->entity().GetComponent<engine::Text>()->text : std::string("(none)");
    };
    EXPECT_EQ(text("CurrentLevelText"), "4");
    EXPECT_EQ(text("NextLevelText"), "5");
}
