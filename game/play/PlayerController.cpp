/*
 * Launches a ball when a charge ends. The first frame fills the pool with inactive clones and
 * subscribes OnShoot to the charge's OnShootingEnd. OnShoot checks the shot, takes a free ball,
 * aims along the camera's view and hands the ball to the cannon. It then raises the controller's
 * OnBombFired, which lowers the LiveCount that the next shot is checked against.
 */
#include "game/play/PlayerController.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/play/Ball.h"
#include "game/play/Cannon.h"
#include "game/play/GameController.h"
#include "game/play/ShotCharge.h"

namespace game {
namespace {
engine::Color RandomHsvColor() {
    const float h = engine::Random::Value(), s = engine::Random::Value(),
                v = engine::Random::Value();
    // Hue runs through three shifted triangle waves, one per channel: h = 0 gives red |0 - 3| - 1
    // = 2, clamped to 1, while green and blue come to 0, so pure red. Saturation then blends from
    // white and value scales the brightness.
    const glm::vec3 rgb = glm::clamp(
        glm::abs(glm::mod(h * 6.0f + glm::vec3(0.0f, 4.0f, 2.0f), 6.0f) - 3.0f) - 1.0f, 0.0f, 1.0f);
    return engine::Color(v * glm::mix(glm::vec3(1.0f), rgb, s), 1.0f);
}
}  // namespace

void PlayerController::OnFirstFrame() {
    gameManager = GameManager::Instance();
    playerCam = engine::Camera::main();
    PopulateBallPool();
    if (ShotCharge* charge = shotCharge.get()) {
        engine::Ref<PlayerController> self(this);
        charge->OnShootingEnd += [self](float power) {
            if (self) self->OnShoot(power);
        };
    } else {
        engine::Log::Warning("PlayerController on " + entity().name() +
                             " has no shotCharge; it cannot shoot");
    }
}

Ball* PlayerController::CloneBall() {
    Ball* prototype = ballPrototype.get();
    if (!prototype) {
        engine::Log::Warning("PlayerController on " + entity().name() + " has no ballPrototype");
        return nullptr;
    }
    engine::Entity& clone = engine::app().Instantiate(prototype->entity());
    Ball* ball = clone.GetComponent<Ball>();
    // Each clone joins the pool, so GetBall can hand it out again once it is available.
    balls.emplace_back(ball);
    return ball;
}

void PlayerController::PopulateBallPool() {
    for (int i = 0; i < Constants::LIVE_COUNT; ++i)
        if (Ball* ball = CloneBall()) ball->entity().SetActive(false);
}

Ball* PlayerController::GetBall() {
    for (const auto& ref : balls)
        if (Ball* ball = ref.get(); ball && ball->IsAvailable()) return ball;
    // With no pooled ball free, the pool grows by one instead of refusing the shot.
    return CloneBall();
}

void PlayerController::OnShoot(float power) {
    Cannon* launcher = cannon.get();
    GameController* referee = gameController.get();
    GameManager* manager = gameManager.get();
    if (!launcher || !referee) {
        engine::Log::Warning("PlayerController on " + entity().name() +
                             " needs its cannon and gameController");
        return;
    }
    // Written as a negation so that a NaN power is refused too.
    if (!(power > 0.0f) || !manager || manager->GameState != GameState::Playing ||
        referee->LiveCount < 1) {
        launcher->FireEmpty();
        return;
    }
    engine::Camera* cam = playerCam.get();
    // The main camera may not have existed on the first frame or may be gone since, so it is
    // looked up again when the handle is empty.
    if (!cam) cam = (playerCam = engine::Camera::main()).get();
    Ball* ball = GetBall();
    if (!ball || !cam) {
        engine::Log::Warning(std::string("PlayerController: no ") +
                             (ball ? "main camera" : "ball") + " to shoot with");
        launcher->FireEmpty();
        return;
    }

    const engine::Transform& view = cam->transform();
    // The muzzle lies off the view's axis, so the cannon gets the point the view's centre falls
    // on. With nothing within kAimDistance there is no such point, and it gets the view's rotation
    // instead.
    auto hit = engine::Physics::Raycast(view.position(), view.forward(), kAimDistance);
    if (hit)
        launcher->Fire(*ball, power, hit->point);
    else
        launcher->Fire(*ball, power, view.rotation());

    if (engine::app().settings().GetString("videoWatched") == "true")
        if (auto* renderer = ball->GetComponent<engine::MeshRenderer>())
            if (auto material = renderer->material()) material->color = RandomHsvColor();

    // Raised only after a launch, so a refused shot costs no ball.
    referee->OnBombFired.Invoke();
}

}  // namespace game
