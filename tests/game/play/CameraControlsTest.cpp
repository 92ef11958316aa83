/*
 * Checks how the movement buttons, joystick, arrow keys, finger drags and mouse drags move the
 * level camera. A small level is loaded with a control scheme set on the manager, input is
 * scripted frame by frame, and the camera's pose is compared before and after. The expected rates
 * are 32 degrees a second around the orbit point, 4 units a second up or down, and one width of
 * view for a drag across a 16:9 screen. The manager's isMoving flag joins the two halves: a held
 * control sets it, and while it is set a drag leaves the view alone. Frames are counted exactly,
 * because input takes effect only after the steps of the frame it arrives in.
 */
#include <cmath>

#include "LevelFixture.h"
#include "engine/input/KeyNames.h"
#include "game/play/FixedJoystick.h"
#include "game/play/MovementButton.h"
#include "game/play/cameraMovement.h"
#include "game/play/movement2.h"
#include "game/play/newMovementScript.h"

using game::cameraMovement;
using game::ControllerType;

// The level camera's width of view on a 16:9 screen, in degrees (60° high).
const float kWidthOfView =
    glm::degrees(2.0f * std::atan(std::tan(glm::radians(30.0f)) * 16.0f / 9.0f));

// Loads the level under a chosen scheme and gives short access to the camera, its controller and
// the movement buttons. Tests call LoadWith first, since the accessors reach into the level it
// builds.
class CameraControlsTest : public LevelTest {
protected:
    // The player's control choice is in the manager before the HUD's first frame.
    void LoadWith(ControllerType type) {
        // Three empty scenes take the indices 0 to 2, so that Level1 lands on 3, the index that
        // the manager and LoadScene are given below.
        const char* fillers[] = {"Start", "Menu", "SelectLevel"};
        for (int i = 0; i < 3; ++i) app->AddScene(fillers[i], [](engine::Scene&) {});
        // The builder runs when the scene is loaded, not here, so level is not filled until then.
        app->AddScene("Level1", [this](engine::Scene& scene) {
            engine::Entity& land = Land(scene);
            engine::Entity& target = Target();
            Block({0.0f, 0.5f, 0.0f});
            level = game::BuildLevel(scene, {&land, &target});
        });
        manager = &app->CreateEntity("GameManager").AddComponent<game::GameManager>();
        manager->currentLevelIndex = 3;
        manager->controllerType = type;
        app->LoadScene(3);
        Frames(2);
    }
    engine::Transform& cam() { return level.play.mainCamera->transform(); }
    cameraMovement& controller() { return *level.play.cameraController; }
    // The order is left, right, up, down for 0 to 3; the tests below rely on it.
    engine::Entity& Button(size_t i) { return level.hud.movementButtons[i]->entity(); }
    // Signed angle in degrees, seen from above, from a to b about the point.
    static float Turn(engine::Vec3 a, engine::Vec3 b, engine::Vec3 point) {
        // Height is dropped, so only the orbit counts. atan2 of the cross and dot products gives a
        // signed angle whatever the two distances are: from (1, 0) to (0, 1) the cross product is
        // 1 and the dot product 0, which reads as +90 degrees.
        engine::Vec2 u(a.x - point.x, a.z - point.z), v(b.x - point.x, b.z - point.z);
        return glm::degrees(std::atan2(u.x * v.y - u.y * v.x, glm::dot(u, v)));
    }
    // Presses a widget, keeps it down for the given time and lets go, leaving the controller at
    // rest for the next step of the test.
    void Hold(engine::Entity& widget, double seconds) {
        Press(widget);
        app->StepFrame();  // the press lands in this frame's input, after its per-frame steps
        Seconds(seconds);
        finger->Release();
        // The release also lands after this frame's steps, so the control acts once more here: the
        // camera moves for the given seconds plus one frame.
        app->StepFrame();
    }
};

TEST_F(CameraControlsTest, HoldingAButtonForASecondOrbitsThirtyTwoDegreesTowardThatSide) {
    LoadWith(ControllerType::Analog);
    const engine::Vec3 point = controller().point;
    EXPECT_EQ(point, engine::Vec3(0.0f, 1.0f, 0.0f)) << "the orbit centre is the Target";
    struct Case {
        size_t button;
        float sideSign;  // +1 toward the camera's right
    } cases[] = {{0, -1.0f}, {1, 1.0f}};
    float rightTurn = 0.0f;
    for (const Case& c : cases) {
        const engine::Vec3 before = cam().position();
        // Taken before the move, because the camera's right axis turns along with the orbit and
        // the side is meant as the player saw it when pressing.
        const engine::Vec3 right = cam().right();
        const float distance = glm::distance(before, point);
        // Held through the per-frame steps of 50 frames of 0.02 s: one second.
        Press(Button(c.button));
        // This frame only registers the press; the camera has not moved yet.
        app->StepFrame();
        EXPECT_TRUE(manager->isMoving);
        // These 49 frames and the one that takes the release make 50 moving frames: 50 * 0.02 s *
        // 32 degrees a second = 32 degrees.
        Frames(49);
        finger->Release();
        app->StepFrame();
        EXPECT_FALSE(manager->isMoving);
        EXPECT_EQ(controller().pressedButton, cameraMovement::BUTTONS_RELEASED);
        const engine::Vec3 after = cam().position();
        // Only the size of the turn is checked here, as its sign differs between the two buttons;
        // the dot product with the old right axis checks the side.
        EXPECT_NEAR(std::abs(Turn(before, after, point)), 32.0f, 0.01f) << "button " << c.button;
        // Kept with its sign, so the joystick comparison below checks direction as well as size.
        if (c.sideSign > 0) rightTurn = Turn(before, after, point);
        EXPECT_GT(glm::dot(after - before, right) * c.sideSign, 0.0f)
            << "toward the camera's own side";
        // An orbit keeps its radius. Drift in the distance would mean that the camera slides
        // toward or away from the point.
        EXPECT_NEAR(glm::distance(after, point), distance, 1e-3f);
        EXPECT_NEAR(glm::dot(cam().forward(), glm::normalize(point - after)), 1.0f, 1e-4f)
            << "still facing the point";
    }

    // The joystick's full right turns like the right button.
    const engine::Vec3 before = cam().position();
    // The controller is called directly, once for each frame, so the 50 calls cover the same
    // second as the held button.
    for (int i = 0; i < 50; ++i) {
        controller().MoveWithJoystick(1.0f, 0.0f);
        app->StepFrame();
    }
    EXPECT_NEAR(Turn(before, cam().position(), point), rightTurn, 0.01f);
}

TEST_F(CameraControlsTest, UpAndDownStopAtTheHeightLimits) {
    LoadWith(ControllerType::Analog);
    const float upper = 1.0f + 7.0f;  // Target's height + 7
    const float lower = 0.0f + 1.0f;  // the top of the Land (its centre is at -0.5) + 1
    const float step = 4.0f * float(kFrame);
    // Three seconds at 4 units a second is about 12 units, more than the 7 between the limits, so
    // the limit must be what ends the climb.
    Hold(Button(2), 3.0);
    EXPECT_GE(cam().position().y, upper);
    // A step is taken whole as long as the camera is still short of the limit, so it may overshoot
    // by less than one step. With a step of 0.08, a camera at 7.96 ends at 8.04.
    EXPECT_LT(cam().position().y, upper + step + 1e-4f);
    const engine::Quat facing = cam().rotation();
    Hold(Button(3), 3.0);
    // The same overshoot downward: the camera comes to rest between 0.92 and 1.
    EXPECT_LE(cam().position().y, lower);
    EXPECT_GT(cam().position().y, lower - step - 1e-4f);
    // Two unit quaternions for the same orientation have a dot product of 1.
    EXPECT_NEAR(glm::dot(facing, cam().rotation()), 1.0f, 1e-6f)
        << "rising and sinking do not turn the camera";

    // The joystick leaves a limit the other way at once, and is held at it.
    const float y = cam().position().y;
    // Already at or below the limit, a full push down must change nothing, hence the exact
    // comparison.
    controller().MoveWithJoystick(0.0f, -1.0f);
    EXPECT_EQ(cam().position().y, y);
    // Half a deflection moves half a step, 0.5 * 0.08 = 0.04 units, with no frame needed in
    // between.
    controller().MoveWithJoystick(0.0f, 0.5f);
    EXPECT_NEAR(cam().position().y, y + 0.5f * step, 1e-5f);
}

TEST_F(CameraControlsTest, InJoystickModeTheButtonsAreHiddenAndPressingOneMovesNothing) {
    LoadWith(ControllerType::Joystick);
    EXPECT_TRUE(level.hud.joystick->entity().activeSelf());
    for (const auto& b : level.hud.movementButtons) EXPECT_FALSE(b->entity().activeSelf());

    // Pressed from code (they are hidden), they still set the state and isMoving.
    game::MovementButton& left = *level.hud.movementButtons[0];
    // Run by hand ahead of OnDown, because the button's entity is inactive in this scheme.
    left.OnFirstFrame();
    const engine::Vec3 before = cam().position();
    left.OnDown();
    EXPECT_EQ(controller().pressedButton, cameraMovement::LEFT_BUTTON_PRESSED);
    EXPECT_TRUE(manager->isMoving);
    // In the analog scheme half a second would turn the camera by 16 degrees. Standing still shows
    // that the scheme gates the movement, although pressedButton and isMoving are still set.
    Seconds(0.5);
    EXPECT_EQ(cam().position(), before);
    left.OnUp();
    EXPECT_FALSE(manager->isMoving);
}

TEST_F(CameraControlsTest, InAnalogModeTheButtonsShowAndTheJoystickStaysHidden) {
    LoadWith(ControllerType::Analog);
    // The mirror of the joystick case: exactly one of the two sets of controls is on screen.
    for (const auto& b : level.hud.movementButtons) EXPECT_TRUE(b->entity().activeSelf());
    EXPECT_FALSE(level.hud.joystick->entity().activeSelf());
}

TEST_F(CameraControlsTest, TheJoystickLightsTheQuadrantOfTheHandleAndDarkensAllOnRelease) {
    LoadWith(ControllerType::Joystick);
    game::FixedJoystick& stick = *level.hud.joystick;
    const engine::Vec2 centre = CentreOf(stick.entity());
    // Half the widget's width; the finger positions below are shares of it, so they do not depend
    // on the layout's size.
    const float r = stick.entity().GetComponent<engine::RectTransform>()->worldRect().width * 0.5f;
    engine::Entity* markers[] = {stick.joystickFocusTL.get(), stick.joystickFocusTR.get(),
                                 stick.joystickFocusBL.get(), stick.joystickFocusBR.get()};
    // Reads the markers as a string in the order top left, top right, bottom left, bottom right,
    // so "1000" means that only the top left one is lit.
    auto lit = [&] {
        std::string s;
        for (engine::Entity* m : markers) s += m->activeSelf() ? "1" : "0";
        return s;
    };
    const engine::Vec3 before = cam().position();
    finger->Press(centre + engine::Vec2(-0.5f, 0.5f) * r);
    app->StepFrame();
    EXPECT_EQ(lit(), "1000");
    EXPECT_TRUE(manager->isMoving);
    // Moving into the opposite quadrant has to darken the old marker as well as light the new one,
    // which the full string checks in one go.
    finger->MoveTo(centre + engine::Vec2(0.6f, -0.6f) * r);
    app->StepFrame();
    EXPECT_EQ(lit(), "0001");
    finger->MoveTo(centre + engine::Vec2(0.8f, 0.0f) * r);  // on the horizontal axis
    app->StepFrame();
    EXPECT_EQ(lit(), "0001") << "no quadrant: the last one stays lit";
    Frames(10);
    EXPECT_NE(cam().position(), before) << "the held joystick moves the camera";
    finger->Release();
    app->StepFrame();
    EXPECT_EQ(lit(), "0000");
    EXPECT_FALSE(manager->isMoving);
    // Release darkens the marker but does not forget it: the last focus still points at the bottom
    // right one.
    EXPECT_EQ(stick.lastEnabledFocus.get(), markers[3]);
}

TEST_F(CameraControlsTest, AFingerDragTurnsTheViewWithoutRollUnlessACameraControlIsHeld) {
    LoadWith(ControllerType::Analog);
    // One press, five moves of 10 px right and 4 px up, then a release: 50 px and 20 px in all,
    // with a frame after each event so that each is handled separately.
    auto drag = [&] {
        finger->Press({640.0f, 420.0f});
        app->StepFrame();
        for (int i = 1; i <= 5; ++i) {
            finger->MoveTo({640.0f + 10.0f * i, 420.0f + 4.0f * i});
            app->StepFrame();
        }
        finger->Release();
        app->StepFrame();
    };
    const engine::Quat start = cam().rotation();
    // Set directly in place of a held button, so only the flag can be what stops the drag. The
    // same drag is then repeated with the flag cleared.
    manager->isMoving = true;
    drag();
    EXPECT_EQ(cam().rotation(), start) << "a held movement control keeps the view still";
    manager->isMoving = false;
    drag();
    // The width of view is about 91.5 degrees, so 50 px come to roughly 3.57 degrees of yaw and 20
    // px to 1.43 of pitch. Pitch is negative because dragging up lowers the angle about x. The
    // remainder wraps differences, so 359 against 0 counts as -1.
    const engine::Vec3 e = cam().localEulerAngles();
    const engine::Vec3 e0 = engine::EulerAngles(start);
    // 50 px right and 20 px up on 1280 x 720, where 1280 px turn the view by its width.
    EXPECT_NEAR(std::remainder(e.y - e0.y, 360.0f), 50.0f / 1280.0f * kWidthOfView, 0.05f);
    EXPECT_NEAR(std::remainder(e.x - e0.x, 360.0f), -20.0f / 1280.0f * kWidthOfView, 0.05f);
    EXPECT_NEAR(std::remainder(e.z, 360.0f), 0.0f, 1e-3f) << "never tilted sideways";
}

// The turn is the drag's: a drag of the same share of the screen turns the view as far at any
// frame rate and on any screen size, and one across the whole width turns it by its width of
// view, so the building under the finger stays under it.
TEST_F(CameraControlsTest, TheSameDragTurnsTheSameAtEveryFrameRateAndScreenSize) {
    // Frame rate and screen size vary independently, and 7 frames does not match the duration of
    // the other drags, so the speed of the finger varies too.
    struct Case {
        double frameSeconds;
        int width, height;
        int frames;  // the drag is spread over these
    } cases[] = {{1.0 / 60.0, 1280, 720, 20},
                 {1.0 / 30.0, 1280, 720, 10},
                 {1.0 / 60.0, 2400, 1080, 20},
                 {1.0 / 30.0, 2400, 1080, 7}};
    std::vector<engine::Vec2> turns;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " wide at " + std::to_string(1.0 / c.frameSeconds) +
                     " frames a second");
        // Each case gets a fresh app, as LoadWith registers its scenes anew, and the screen size
        // is set before the level is built.
        Restart();
        app->screen().width = c.width;
        app->screen().height = c.height;
        LoadWith(ControllerType::Analog);
        // Half the canvas's height in one drag, right and up; a canvas unit is this many pixels.
        const float pixelsPerUnit = std::min(c.width / 1280.0f, c.height / 720.0f);
        const engine::Vec2 from(c.width * 0.5f, c.height * 0.3f);
        // At 2400 x 1080 the scale is min(1.875, 1.5) = 1.5, so the drag is 540 by 180 px; at 1280
        // x 720 it is 360 by 120.
        const engine::Vec2 drag = engine::Vec2(360.0f, 120.0f) * pixelsPerUnit;
        const engine::Vec3 e0 = cam().localEulerAngles();
        finger->Press(from);
        app->StepFrame(c.frameSeconds);
        for (int i = 1; i <= c.frames; ++i) {
            // Each position is worked out from the start of the drag, not from the previous one,
            // so 7 and 20 moves end on the same point without summing rounding errors.
            finger->MoveTo(from + drag * (float(i) / float(c.frames)));
            app->StepFrame(c.frameSeconds);
        }
        finger->Release();
        app->StepFrame(c.frameSeconds);
        const engine::Vec3 turn = cam().localEulerAngles() - e0;
        const engine::Vec2 seen(std::remainder(turn.y, 360.0f), std::remainder(turn.x, 360.0f));
        // The yaw about the tilted view's own axis reads a little larger as a world angle.
        EXPECT_NEAR(seen.x, 360.0f / 1280.0f * kWidthOfView, 0.3f);
        EXPECT_NEAR(seen.y, -120.0f / 1280.0f * kWidthOfView, 0.3f);
        // The first case becomes the reference and is compared with itself; the later ones are
        // measured against it.
        if (turns.empty()) turns.push_back(seen);
        // Steps of another size take a slightly other path (each turns about the view as it is).
        EXPECT_LT(glm::distance(seen, turns.front()), 0.1f) << "turned otherwise than the first";
    }
}

TEST_F(CameraControlsTest, TheOlderTouchRotationFollowsWhereTheFingerIs) {
    // Filled in by the scene builder, so it can be used only once LoadLevel has returned.
    engine::Entity* turned = nullptr;
    LoadLevel([&](engine::Scene& scene) {
        turned = &scene.CreateEntity("Turned");
        turned->AddComponent<game::movement2>();
    });
    finger->Press({50.0f, 100.0f});
    app->StepFrame();
    // The finger's position in pixels times the frame time gives the angles: at 0.02 s, (50, 100)
    // becomes 1 degree about x and 2 about y.
    const engine::Quat expected =
        engine::Euler({50.0f * float(kFrame), 100.0f * float(kFrame), 0.0f});
    // The absolute value is needed because q and -q describe the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(turned->transform().rotation(), expected)), 1.0f, 1e-6f);
    finger->Release();
    app->StepFrame();
    // Read after the frame that took the release, so whatever the touch still did in that frame is
    // not counted as a turn without touch.
    const engine::Quat held = turned->transform().rotation();
    app->StepFrame();
    EXPECT_EQ(turned->transform().rotation(), held) << "no touch, no turn";
}

TEST_F(CameraControlsTest, PressTakesOnlyTheFourDirections) {
    LoadWith(ControllerType::Analog);
    controller().Press(game::MovementButtonDirection::Up);
    EXPECT_EQ(controller().pressedButton, cameraMovement::UP_BUTTON_PRESSED);
    // A value outside the enum is ignored: the earlier Up stays pressed, neither replaced nor
    // released.
    controller().Press(static_cast<game::MovementButtonDirection>(7));
    EXPECT_EQ(controller().pressedButton, cameraMovement::UP_BUTTON_PRESSED);
    controller().ReleaseControlButton();
    EXPECT_EQ(controller().pressedButton, cameraMovement::BUTTONS_RELEASED);
}

// Several fingers at once, as on a phone: each one works the control it went down on.
class TwoFingerControlsTest : public CameraControlsTest {
protected:
    // Adds a finger with index 1 on the same Input as the first. The app is used in this
    // initializer, so the base fixture has to create it in its constructor; SetUp would be too
    // late.
    TwoFingerControlsTest()
        : second(std::make_unique<engine::ScriptedInput>(*app->GetSystem<engine::Input>(), 1)) {}
    std::unique_ptr<engine::ScriptedInput> second;
};

TEST_F(TwoFingerControlsTest, TheJoystickAndTheShootButtonActTogether) {
    LoadWith(ControllerType::Joystick);
    game::FixedJoystick& stick = *level.hud.joystick;
    const float r = stick.entity().GetComponent<engine::RectTransform>()->worldRect().width * 0.5f;
    const engine::Vec3 point = controller().point, before = cam().position();
    // Near the right edge of the stick and level with its centre, so the input is almost purely
    // horizontal.
    finger->Press(CentreOf(stick.entity()) + engine::Vec2(0.9f * r, 0.0f));
    app->StepFrame();
    second->Press(CentreOf(level.hud.shootButton->entity()));
    Frames(20);
    second->Release();
    Frames(2);
    // The second finger's press and release make one shot while the first finger stays on the
    // stick.
    EXPECT_EQ(ActiveBalls(), 1) << "the second finger fired";
    EXPECT_TRUE(stick.held()) << "the shot did not take the joystick from the first finger";
    EXPECT_GT(stick.Horizontal(), 0.5f);
    // The stick acts for 22 frames, which at full speed would be 22 * 0.02 * 32 = 14.1 degrees.
    // The bound of 10 leaves room for a handle that is not fully out.
    EXPECT_GT(Turn(before, cam().position(), point), 10.0f) << "toward the camera's right";
    finger->Release();
    app->StepFrame();
    EXPECT_FALSE(stick.held());
}

TEST_F(TwoFingerControlsTest, OfTwoMovementButtonsTheLastPressedWinsAndReleasingEitherStops) {
    LoadWith(ControllerType::Analog);
    // Both release orders are tried, since the controller keeps a single pressed button and does
    // not return to the one still held.
    struct Case {
        const char* what;
        bool releaseFirst;
    } cases[] = {{"the first released", true}, {"the second released", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Press(Button(0));  // left
        Frames(5);
        EXPECT_EQ(controller().pressedButton, cameraMovement::LEFT_BUTTON_PRESSED);
        second->Press(CentreOf(Button(1)));  // right, while left is held
        app->StepFrame();
        EXPECT_EQ(controller().pressedButton, cameraMovement::RIGHT_BUTTON_PRESSED);
        const engine::Vec3 before = cam().position();
        Frames(5);
        // Five frames of 0.02 s at 32° a second, toward the camera's right.
        EXPECT_NEAR(Turn(before, cam().position(), controller().point), 3.2f, 0.01f);
        (c.releaseFirst ? *finger : *second).Release();
        app->StepFrame();
        // Either release clears the state, even that of the left button, which is no longer the
        // active one.
        EXPECT_EQ(controller().pressedButton, cameraMovement::BUTTONS_RELEASED);
        const engine::Vec3 stopped = cam().position();
        Frames(5);
        EXPECT_EQ(cam().position(), stopped) << "one button still held, nothing moves";
        (c.releaseFirst ? *second : *finger).Release();
        app->StepFrame();
        // With both fingers up the flag has to be clear, which also leaves the next case a clean
        // start.
        EXPECT_FALSE(manager->isMoving);
    }
}

TEST_F(TwoFingerControlsTest, OnlyAFingerThatWentDownOffTheWidgetsTurnsTheView) {
    LoadWith(ControllerType::Analog);
    // The first finger goes down on a widget and the second on the open field; where a finger went
    // down decides what it does, not where it is now.
    engine::Entity& shoot = level.hud.shootButton->entity();
    const engine::Quat start = cam().rotation();
    // A finger pressed on the shoot button slides off it: still the button's, the view stays.
    finger->Press(CentreOf(shoot));
    app->StepFrame();
    for (int i = 1; i <= 5; ++i) {
        // Five moves of 30 px carry the finger 150 px to the left of the button's centre.
        finger->MoveTo(CentreOf(shoot) - engine::Vec2(30.0f * float(i), 0.0f));
        app->StepFrame();
    }
    EXPECT_EQ(cam().rotation(), start) << "a finger on the shoot button turned the view";
    // A second finger on the field turns it, though the first one still holds the button.
    second->Press({640.0f, 420.0f});
    app->StepFrame();
    for (int i = 1; i <= 5; ++i) {
        second->MoveTo({640.0f + 10.0f * i, 420.0f});
        app->StepFrame();
    }
    const engine::Vec3 e = cam().localEulerAngles(), e0 = engine::EulerAngles(start);
    // The second finger's 50 px give the usual 3.57 degrees or so, with nothing added for the
    // first finger's slide.
    EXPECT_NEAR(std::remainder(e.y - e0.y, 360.0f), 50.0f / 1280.0f * kWidthOfView, 0.1f);
    second->Release();
    finger->Release();
    app->StepFrame();
}

// A desktop player: the arrow keys are the movement buttons, the mouse is a finger.
TEST_F(CameraControlsTest, HeldArrowKeysMoveTheCameraAsHeldButtonsDoInEitherScheme) {
    // The Up row runs in the joystick scheme, where the movement buttons have no effect, to show
    // that the keys do not depend on the scheme.
    struct Case {
        ControllerType scheme;
        engine::Key key;
        size_t button;  // the movement button of the same direction
    } cases[] = {{ControllerType::Analog, engine::Key::Left, 0},
                 {ControllerType::Analog, engine::Key::Right, 1},
                 {ControllerType::Joystick, engine::Key::Up, 2},
                 {ControllerType::Analog, engine::Key::Down, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::KeyName(c.key));
        Restart();
        // Loaded as analog in each case, because the reference move is made with a visible button;
        // the scheme under test is switched on only after that.
        LoadWith(ControllerType::Analog);
        const engine::Vec3 start = cam().position();
        Hold(Button(c.button), 0.3);
        const engine::Vec3 byButton = cam().position();
        // Puts the camera back where the button found it, in position and direction, so the two
        // moves can be compared end to end.
        cam().SetPosition(start);
        cam().LookAt(controller().point);
        manager->controllerType = c.scheme;
        finger->KeyDown(c.key);
        app->StepFrame();
        EXPECT_TRUE(manager->isMoving) << "a held key keeps the drag from turning the view";
        // With the frames before and after, the key is down for as many frames as Hold gave the
        // button; a difference of one frame would show as a different end position.
        Seconds(0.3);
        finger->KeyUp(c.key);
        app->StepFrame();
        EXPECT_FALSE(manager->isMoving);
        EXPECT_EQ(controller().pressedButton, cameraMovement::BUTTONS_RELEASED);
        EXPECT_NEAR(glm::distance(cam().position(), byButton), 0.0f, 1e-4f)
            << "the key moved the camera otherwise than its button";
    }
}

TEST_F(CameraControlsTest, OfTwoHeldArrowKeysTheLastPressedWinsAndReleasingEitherStops) {
    LoadWith(ControllerType::Analog);
    finger->KeyDown(engine::Key::Left);
    app->StepFrame();
    finger->KeyDown(engine::Key::Up);
    app->StepFrame();
    EXPECT_EQ(controller().pressedButton, cameraMovement::UP_BUTTON_PRESSED);
    // Lets go of the older key while Up is still down. As with the buttons, any release stops the
    // camera and the remaining key does not take over.
    finger->KeyUp(engine::Key::Left);
    app->StepFrame();
    const engine::Vec3 stopped = cam().position();
    Frames(5);
    EXPECT_EQ(cam().position(), stopped);
    // Releases the second key too, so the test ends with no key held.
    finger->KeyUp(engine::Key::Up);
    app->StepFrame();
}

TEST_F(CameraControlsTest, AMouseDragOnTheFieldTurnsTheViewAsAFingerDragDoes) {
    using T = engine::InputEvent::Type;
    // The same gesture in the event types of a touch and of a mouse; everything else in the loop
    // is shared.
    struct Case {
        const char* what;
        T down, move, up;
    } cases[] = {{"finger", T::TouchDown, T::TouchMove, T::TouchUp},
                 {"mouse", T::PointerDown, T::PointerMove, T::PointerUp}};
    std::vector<engine::Vec3> turns;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        LoadWith(ControllerType::Analog);
        engine::Input& in = *app->GetSystem<engine::Input>();
        const engine::Vec3 e0 = cam().localEulerAngles();
        // Events go straight into the input queue, because the type has to change from case to
        // case. Fields other than type and position keep their defaults.
        auto push = [&](T type, engine::Vec2 at) { in.Push({.type = type, .position = at}); };
        push(c.down, {640.0f, 420.0f});
        app->StepFrame();
        for (int i = 1; i <= 5; ++i) {
            push(c.move, {640.0f + 10.0f * i, 420.0f + 4.0f * i});
            app->StepFrame();
        }
        push(c.up, {690.0f, 440.0f});
        app->StepFrame();
        // Recorded before the widget drag below, so that only the drag on the field counts.
        turns.push_back(cam().localEulerAngles() - e0);
        // Pressed on a widget, the same drag is the widget's.
        const engine::Quat held = cam().rotation();
        push(c.down, CentreOf(level.hud.shootButton->entity()));
        app->StepFrame();
        push(c.move, CentreOf(level.hud.shootButton->entity()) + engine::Vec2(-80.0f, 0.0f));
        app->StepFrame();
        push(c.up, CentreOf(level.hud.shootButton->entity()) + engine::Vec2(-80.0f, 0.0f));
        app->StepFrame();
        EXPECT_EQ(cam().rotation(), held);
    }
    // Stops here if a case added no turn, as the lines below index both entries.
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_NEAR(std::remainder(turns[0].y, 360.0f), 50.0f / 1280.0f * kWidthOfView, 0.05f);
    EXPECT_NEAR(glm::distance(turns[0], turns[1]), 0.0f, 1e-4f) << "the mouse turned otherwise";
}

// What the view shows at 1280 × 720 near its edges stays in view on every other screen shape.
TEST_F(CameraControlsTest, TheViewKeepsWhatA16By9ScreenFramesOnWideAndNarrowScreens) {
    LoadWith(ControllerType::Analog);
    engine::Camera& lens = *level.play.camera;
    // The vertical angle at the 16:9 reference size, which wider screens must keep.
    const float framed = lens.fieldOfView;
    std::vector<engine::Vec3> edges;
    // Points 15 px inside the middle of each edge and one corner, turned into world positions at
    // depth 12 while the screen is still 1280 x 720.
    for (engine::Vec2 p : {engine::Vec2(15, 360), engine::Vec2(1265, 360), engine::Vec2(640, 705),
                           engine::Vec2(640, 15), engine::Vec2(15, 15)})
        edges.push_back(lens.ScreenToWorldPoint({p.x, p.y, 12.0f}));
    struct Case {
        // Two shapes are wider than 16:9 and three narrower; the last returns to the reference
        // size, so a view that stayed widened after the narrow ones would be noticed.
        int width, height;
    } cases[] = {{2400, 1080}, {2960, 1440}, {1024, 768}, {800, 600}, {720, 1280}, {1280, 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        app->screen().width = c.width;
        app->screen().height = c.height;
        // The camera adapts to the new size during a frame, so one has to pass before the lens is
        // read.
        app->StepFrame();
        // The small margin lets 16:9 itself count as wide despite rounding. A narrower screen
        // needs a larger vertical angle to keep the width: at 4:3 it takes about 75 degrees
        // instead of 60.
        if (float(c.width) / float(c.height) >= 16.0f / 9.0f - 1e-4f) {
            EXPECT_FLOAT_EQ(lens.fieldOfView, framed) << "a wide screen keeps the height of view";
        }
        for (engine::Vec3 w : edges) {
            // A positive z means in front of the camera; a point behind it could still project to
            // coordinates inside the screen.
            engine::Vec3 s = lens.WorldToScreenPoint(w);
            EXPECT_TRUE(s.z > 0.0f && s.x >= 0.0f && s.x <= float(c.width) && s.y >= 0.0f &&
                        s.y <= float(c.height))
                << "out of view at " << s.x << ", " << s.y;
        }
    }
}
