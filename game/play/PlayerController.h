#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/core/GameManager.h"
#include "game/play/Ball.h"
#include "game/play/Cannon.h"
#include "game/play/GameController.h"
#include "game/play/ShotCharge.h"

namespace game {

// Turns the shoot release into a ball in flight: checks the shot is allowed, takes a ball
// from the pool, aims it at the centre of the view and has the cannon launch it.
class PlayerController : public engine::Behaviour {
public:
    engine::Ref<ShotCharge> shotCharge;
    engine::Ref<GameController> gameController;
    engine::Ref<Ball> ballPrototype;  // a template
    engine::Ref<Cannon> cannon;
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::Camera> playerCam;
    std::vector<engine::Ref<Ball>> balls;

    static constexpr float kAimDistance = 100.0f;

    void OnShoot(float power);
    void PopulateBallPool();
    Ball* GetBall();

    void OnFirstFrame() override;

private:
    Ball* CloneBall();
};

}  // namespace game
