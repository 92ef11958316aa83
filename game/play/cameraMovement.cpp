/*
 * Moves the camera around a fixed point and up and down within height limits. Buttons and arrow
 * keys store a direction through Press, and OnFrame turns it into one step per frame until it is
 * released. MoveWithJoystick skips the stored direction and applies analog amounts directly. Both
 * ways end in Orbit and Rise, with steps scaled by deltaTime so that speed does not depend on the
 * frame rate.
 */
#include "game/play/cameraMovement.h"

#include <cmath>
#include <utility>

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameManager.h"

namespace game {

cameraMovement::BUTTON_STATE cameraMovement::StateOf(MovementButtonDirection direction) {
    switch (direction) {
        case MovementButtonDirection::Left:
            return LEFT_BUTTON_PRESSED;
        case MovementButtonDirection::Right:
            return RIGHT_BUTTON_PRESSED;
        case MovementButtonDirection::Up:
            return UP_BUTTON_PRESSED;
        case MovementButtonDirection::Down:
            return DOWN_BUTTON_PRESSED;
    }
    return BUTTONS_RELEASED;
}

void cameraMovement::OnCreate() {
    gameManager = GameManager::Instance();
    if (!target) target = engine::app().Find("Target");
    if (!land) land = engine::app().Find("Land");
    if (!cam) cam = engine::app().Find(engine::Camera::kMainName);
}

void cameraMovement::OnFirstFrame() {
    // The centre of the orbit is taken once, so a target that moves later does not shift it,
    // although the upper height limit reads the target's current position.
    if (engine::Entity* t = target.get()) point = t->transform().position();
    if (engine::Entity* c = cam.get()) {
        c->transform().LookAt(point);
        // The original angle must be saved before FitFieldOfView overwrites the lens's value.
        if (auto* lens = c->GetComponent<engine::Camera>()) framedFieldOfView_ = lens->fieldOfView;
    }
    FitFieldOfView();
}

void cameraMovement::FitFieldOfView() {
    engine::Entity* c = cam.get();
    auto* lens = c ? c->GetComponent<engine::Camera>() : nullptr;
    if (!lens || framedFieldOfView_ <= 0.0f) return;
    const float aspect = lens->aspect();
    if (!(aspect > 0.0f) || aspect >= kFramedAspect) {
        lens->fieldOfView = framedFieldOfView_;
        return;
    }
    // In a window narrower than the framed aspect, the vertical angle widens so that the same
    // width stays in view. With 60 degrees framed and a window half as wide as kFramedAspect, tan
    // 30 = 0.577 doubles to 1.155 and the angle becomes about 98 degrees. Starting from the saved
    // angle keeps repeated calls from widening it further.
    const float halfWidth = std::tan(glm::radians(framedFieldOfView_) * 0.5f) * kFramedAspect;
    lens->fieldOfView = glm::degrees(2.0f * std::atan(halfWidth / aspect));
}

void cameraMovement::ReadArrowKeys() {
    engine::Input* input = engine::Input::Get();
    if (!input) return;
    static constexpr std::pair<engine::Key, MovementButtonDirection> kKeys[] = {
        {engine::Key::Left, MovementButtonDirection::Left},
        {engine::Key::Right, MovementButtonDirection::Right},
        {engine::Key::Up, MovementButtonDirection::Up},
        {engine::Key::Down, MovementButtonDirection::Down}};
    GameManager* manager = gameManager.get();
    for (auto [key, direction] : kKeys) {
        if (input->GetKeyDown(key)) {
            Press(direction);
            // Marks the press as the keyboard's, which lets OnFrame act on it under any controller
            // type.
            pressedByKey_ = true;
            if (manager) manager->isMoving = true;
        }
        if (input->GetKeyUp(key)) {
            ReleaseControlButton();
            if (manager) manager->isMoving = false;
        }
    }
}

void cameraMovement::OnFrame() {
    FitFieldOfView();  // the window may have changed shape
    ReadArrowKeys();
    // Cleared once nothing is held, so a later button press is not taken for a key's. Without the
    // flag, a stored direction moves the camera only under Analog control.
    if (pressedButton == BUTTONS_RELEASED) pressedByKey_ = false;
    GameManager* manager = gameManager.get();
    if (!manager || (manager->controllerType != ControllerType::Analog && !pressedByKey_)) return;
    switch (pressedButton) {
        case LEFT_BUTTON_PRESSED:
            goLeft();
            break;
        case RIGHT_BUTTON_PRESSED:
            goRight();
            break;
        case UP_BUTTON_PRESSED:
            goUp();
            break;
        case DOWN_BUTTON_PRESSED:
            goDown();
            break;
        case BUTTONS_RELEASED:
            break;
    }
}

void cameraMovement::Press(MovementButtonDirection direction) {
    // StateOf gives BUTTONS_RELEASED for a value outside the enum; ignoring it keeps the direction
    // already held.
    if (BUTTON_STATE state = StateOf(direction); state != BUTTONS_RELEASED) pressedButton = state;
}

// A positive turn about the world's up axis carries a camera that faces the point to its left.
void cameraMovement::Orbit(float degreesTowardLeft) {
    if (engine::Entity* c = cam.get())
        c->transform().RotateAround(point, engine::kUp, degreesTowardLeft);
}

bool cameraMovement::BelowUpperLimit() const {
    const engine::Entity *c = cam.get(), *t = target.get();
    // A missing camera or target counts as being at the limit, so the camera does not rise.
    return c && t && c->transform().position().y < t->transform().position().y + kHeightAboveTarget;
}

// The field's origin is its centre: the limit counts from its top, where a ball can start.
bool cameraMovement::AboveLowerLimit() const {
    const engine::Entity *c = cam.get(), *l = land.get();
    if (!c || !l) return false;
    const auto* r = l->GetComponent<engine::MeshRenderer>();
    const float top = r ? r->bounds().max().y : l->transform().position().y;
    return c->transform().position().y > top + kHeightAboveLand;
}

void cameraMovement::Rise(float units) {
    if (engine::Entity* c = cam.get())
        c->transform().Translate(engine::kUp * units, engine::Space::World);
}

void cameraMovement::goLeft() {
    Orbit(engine::time().deltaTime * playerSpeed * kOrbitDegreesPerSpeed);
}

void cameraMovement::goRight() {
    Orbit(-engine::time().deltaTime * playerSpeed * kOrbitDegreesPerSpeed);
}

void cameraMovement::goUp() {
    // The limit is tested before the step, so the camera can end up past it by up to one frame's
    // rise.
    if (BelowUpperLimit()) Rise(playerVerticalSpeed * engine::time().deltaTime);
}

void cameraMovement::goDown() {
    if (AboveLowerLimit()) Rise(-playerVerticalSpeed * engine::time().deltaTime);
}

void cameraMovement::MoveWithJoystick(float horizontal, float vertical) {
    const float dt = engine::time().deltaTime;
    // Orbit counts toward the left, so a stick pushed right, a positive horizontal, needs the
    // minus sign; at 0.5 the camera turns at half the speed of goRight.
    Orbit(-dt * playerSpeed * kOrbitDegreesPerSpeed * horizontal);
    // Each direction checks only its own limit, so a camera at the top can still go down and one
    // at the bottom can still go up.
    if ((vertical > 0.0f && BelowUpperLimit()) || (vertical < 0.0f && AboveLowerLimit()))
        Rise(playerVerticalSpeed * dt * vertical);
}

}  // namespace game
