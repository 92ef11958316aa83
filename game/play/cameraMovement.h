#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/GameManager.h"
#include "game/core/MonoManager.h"
#include "game/play/MovementButtonDirection.h"

namespace game {

// The level's camera controller: orbits the camera about the "Target" and moves it up and down
// between two height limits (above the Target, and above the top of the Land), from the movement
// buttons, the joystick or the arrow keys. An arrow key is a movement button that is always there:
// its press and release work the same state (the last pressed wins, releasing either stops), and it
// moves the camera in either scheme.
class cameraMovement : public MonoManager<cameraMovement> {
public:
    static constexpr const char* kClassName = "cameraMovement";

    enum BUTTON_STATE {
        BUTTONS_RELEASED = 0,
        LEFT_BUTTON_PRESSED = 1,
        RIGHT_BUTTON_PRESSED = 2,
        UP_BUTTON_PRESSED = 3,
        DOWN_BUTTON_PRESSED = 4,
    };

    static constexpr float kOrbitDegreesPerSpeed = 4.0f;
    static constexpr float kHeightAboveTarget = 7.0f;
    static constexpr float kHeightAboveLand = 1.0f;
    // The levels are framed for this screen shape: a narrower screen keeps its width of view
    // (the vertical angle grows), so the building's sides stay in frame; a wider one keeps the
    // height of view.
    static constexpr float kFramedAspect = 16.0f / 9.0f;

    float playerSpeed = 8.0f;
    float playerVerticalSpeed = 4.0f;
    engine::Ref<engine::Entity> target;
    engine::Ref<engine::Entity> land;
    engine::Ref<engine::Entity> cam;
    engine::Vec3 point{0.0f};
    BUTTON_STATE pressedButton = BUTTONS_RELEASED;
    engine::Ref<GameManager> gameManager;

    void MoveWithJoystick(float horizontal, float vertical);
    void Press(MovementButtonDirection direction);
    void PressLeft() { pressedButton = LEFT_BUTTON_PRESSED; }
    void PressRight() { pressedButton = RIGHT_BUTTON_PRESSED; }
    void PressUp() { pressedButton = UP_BUTTON_PRESSED; }
    void PressDown() { pressedButton = DOWN_BUTTON_PRESSED; }
    void ReleaseControlButton() { pressedButton = BUTTONS_RELEASED; }
    void goLeft();
    void goRight();
    void goUp();
    void goDown();

    // The base's creation step is left out on purpose: this controller lives and dies with its
    // level scene.
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    // The button state of a direction, or BUTTONS_RELEASED when it is none of the four.
    static BUTTON_STATE StateOf(MovementButtonDirection direction);

private:
    void ReadArrowKeys();
    void FitFieldOfView();
    void Orbit(float degreesTowardLeft);
    bool BelowUpperLimit() const;
    bool AboveLowerLimit() const;
    void Rise(float units);

    bool pressedByKey_ = false;       // pressedButton came from an arrow key
    float framedFieldOfView_ = 0.0f;  // the camera's vertical angle at kFramedAspect
};

}  // namespace game
