/*
 * Turns the hold time of a fire button into the launch speed of a ball. The button's listeners
 * only change buttonState or trigger the release; OnPhysicsStep builds up the charge, and the
 * release shoots with it and then resets it. speed and remainingBalls are class-wide, and
 * ClassicRound refills and watches the balls. OnFrame draws the bars from the charge and from
 * score's points, and removes balls whose time is up.
 */
#include "game/classic/bomb.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "game/classic/score.h"
#include "game/core/Constants.h"
#include "game/core/Tags.h"
#include "game/levels/LevelTuning.h"
#include "game/world/Materials.h"

namespace game {

namespace {

// The scenes the cannon knows, and what it sets in each; an empty value leaves the field.
struct SceneTuning {
    const char* scene;
    float timeScale;
    std::optional<int> maximumSpeed;
    std::optional<float> incSpeed;
    float ballSize;
    float ballMass;
};

// Each row reads scene, time scale, maximum speed, speed step, ball size and ball mass. Level22,
// for example, raises the maximum to 10500 but keeps the cannon's own speed step.
const SceneTuning kSceneTunings[] = {
    {"Level1", 1.5f, {}, {}, 2.0f, 1.2f},         {"Level6", 1.0f, 20000, 200.0f, 4.0f, 5.0f},
    {"Level7", 1.5f, {}, {}, 2.0f, 1.0f},         {"Level8", 1.5f, {}, {}, 2.0f, 1.0f},
    {"Level12", 1.5f, 17000, 200.0f, 5.0f, 3.5f}, {"Level22", 3.0f, 10500, {}, 3.0f, 2.0f},
};

}  // namespace

void bomb::ButtonPress() {
    buttonState = BUTTON_PRESSED;
}

void bomb::ButtonRelease() {
    buttonState = BUTTON_RELEASED;
}

// A force F held for one step of length t changes the speed of a mass m by F * t / m, which is
// what this returns.
float bomb::LevelFullShotSpeed() {
    // The level cannon pushes its full power for one physics step.
    return static_cast<float>(Constants::MAX_SPEED) * engine::time().fixedDeltaTime /
           LevelTuning::Load().ballMass;
}

void bomb::OnFirstFrame() {
    speed = static_cast<float>(minimumSpeed);
    ApplySceneTuning();
    // Written as a negated test so that a NaN is replaced too, not just zero and negative values.
    if (!(fullChargeBallSpeed > 0.0f)) fullChargeBallSpeed = LevelFullShotSpeed();

    if (!fireButton) fireButton = GetComponent<ZovButton>();
    if (ZovButton* button = fireButton.get()) {
        // The listeners hold a Ref rather than a bare this, so a press after the cannon is gone
        // finds nothing to call.
        engine::Ref<bomb> self(this);
        button->AddPointerDownListener([self] {
            if (bomb* b = self.get()) b->ButtonPress();
        });
        button->AddPointerUpListener([self] {
            if (bomb* b = self.get()) b->OnFireButtonUp();
        });
    } else {
        // Without a button nothing sets BUTTON_PRESSED, so the cannon never charges; the bars
        // still update.
        engine::Log::Warning("bomb on " + entity().name() + " has no fire button; it cannot shoot");
    }
}

void bomb::ApplySceneTuning() {
    const std::string& name = engine::app().activeScene().name();
    for (const SceneTuning& row : kSceneTunings) {
        // Names must match in full. A scene outside the table changes nothing, and the time scale
        // stays as it was.
        if (name != row.scene) continue;
        engine::time().timeScale = row.timeScale;
        if (row.maximumSpeed) maximumSpeed = *row.maximumSpeed;
        if (row.incSpeed) incSpeed = *row.incSpeed;
        ballSize = row.ballSize;
        ballMass = row.ballMass;
        return;
    }
}

void bomb::OnPhysicsStep() {
    // Only while held: a physics step after the release must not undo the shot's speed first.
    if (buttonState == BUTTON_PRESSED) AdjustBombSpeed();
}

void bomb::OnFrame() {
    BarFillings();
    const double now = engine::time().time;
    // Drops entries whose ball is already gone and destroys balls that have reached shotLifetime,
    // so the list holds just the balls still in play.
    std::erase_if(shots_, [&](const Shot& shot) {
        engine::Entity* ball = shot.ball.get();
        if (!ball) return true;
        if (now - shot.firedAt < shotLifetime) return false;
        engine::Destroy(*ball);
        return true;
    });
}

// Does two jobs by button state: a charging step while pressed, a reset to minimumSpeed once
// released.
void bomb::AdjustBombSpeed() {
    if (buttonState == BUTTON_RELEASED) {
        speed = static_cast<float>(minimumSpeed);
        return;
    }
    // With the defaults, steps of 50 reach 3500 after 70 physics steps; Level12 needs 85 steps of
    // 200 for 17000. The test comes before the addition, so a maximum that is not a whole number
    // of steps above the minimum is passed by less than one step.
    if (speed < static_cast<float>(maximumSpeed)) speed += incSpeed;
}

void bomb::BarFillings() {
    if (engine::Image* power = fillPowerBar.get())
        power->SetFillAmount(maximumSpeed != 0 ? speed / static_cast<float>(maximumSpeed) : 0.0f);
    engine::Image* completionBar = fillLevelCompletionBar.get();
    engine::Text* percentage = levelCompletionPercentageText.get();
    if (!completionBar && !percentage) return;
    // Before the level has a full score there is nothing to measure against.
    const float target = Constants::LEVEL_WIN_PERCENTAGE * score::maxScore;
    // Progress is measured against the winning score, not the full one, so it can exceed 1. With
    // twelve blocks (target 201.6), two fallen blocks give 84 / 201.6 and the text "%42", while
    // five give "%104".
    const float done = target > 0.0f ? static_cast<float>(score::RoundPoints()) / target : 0.0f;
    if (completionBar) completionBar->SetFillAmount(done);
    // nearbyint rounds halves to even in the default rounding mode.
    if (percentage)
        percentage->text = "%" + std::to_string(static_cast<long long>(
                                     std::nearbyint(static_cast<double>(done) * 100.0)));
}

void bomb::OnFireButtonUp() {
    // Read before ButtonRelease() clears it: a release without a press on this cannon must not
    // fire.
    const bool wasHeld = buttonState == BUTTON_PRESSED;
    ButtonRelease();
    // Shoot() reads the charge from speed, so it must run before the reset below; the other way
    // round each shot would leave with minimumSpeed.
    if (wasHeld) Shoot();
    AdjustBombSpeed();  // released: back to the speed at rest
}

// Finds what the player looks at, not where the barrel points: the first hit of a ray through the
// screen centre, or the point 100 units along it when nothing is hit. Without a camera the aim is
// straight ahead of the barrel, or of this entity when there is no barrel.
engine::Vec3 bomb::AimPoint(engine::Vec3 from) const {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::Entity* barrel = silindir.get();
        return from +
               (barrel ? barrel->transform().forward() : transform().forward()) * kAimDistance;
    }
    const engine::Screen& screen = engine::app().screen();
    const engine::Ray ray = camera->ScreenPointToRay(
        engine::Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)) * 0.5f);
    if (auto hit = engine::Physics::Raycast(ray, kAimDistance,
                                            engine::Physics::kDefaultRaycastLayers, false))
        return hit->point;
    return ray.GetPoint(kAimDistance);
}

void bomb::Shoot() {
    // A tap released before any physics step leaves speed at minimumSpeed, 0 by default, and so
    // clicks empty without costing a ball. The maximumSpeed test also protects the division
    // further down.
    if (!(speed > 0.0f) || maximumSpeed <= 0 || (limitedBalls && remainingBalls <= 0)) {
        Play(audioCanonEmpty);
        return;
    }
    // Balls start at the muzzle if set, else at the barrel, else at the main camera.
    engine::Entity* start = muzzle ? muzzle.get() : silindir.get();
    if (!start) {
        if (engine::Camera* camera = engine::Camera::main()) start = &camera->entity();
    }
    if (!start) {
        engine::Log::Warning("bomb on " + entity().name() +
                             ": no muzzle, barrel nor camera to shoot from");
        return;
    }
    const engine::Vec3 from = start->transform().position();
    // The direction runs from the start point to the aim point, so a muzzle beside the camera
    // still shoots at the screen centre.
    engine::Vec3 direction = AimPoint(from) - from;
    const float length = glm::length(direction);
    // An aim point that coincides with the start has no direction to normalise; dividing by its
    // length would give NaN.
    direction = length > 1e-5f ? direction / length : start->transform().forward();

    engine::Entity& ball = engine::app().CreateEntity("ClassicBall");
    ball.SetTag(tags::kBall);
    ball.transform().SetPosition(from);
    ball.transform().SetLocalScale(engine::Vec3(ballSize));
    ball.AddComponent<engine::MeshRenderer>(
        engine::PrimitiveMesh(engine::PrimitiveType::Sphere),
        world::MaterialOr("Ball", engine::Color(0.16f, 0.17f, 0.2f, 1.0f)));
    // Radius 0.5 on an entity scaled by ballSize makes ballSize the diameter.
    ball.AddComponent<engine::SphereCollider>(0.5f);
    auto& body = ball.AddComponent<engine::Rigidbody>();
    body.SetMass(ballMass);
    // The charge's share of a full shot, as a push on a ball of this mass.
    const float launchSpeed = speed / static_cast<float>(maximumSpeed) * fullChargeBallSpeed;
    // An impulse is mass times speed change, so multiplying by ballMass makes the ball leave at
    // launchSpeed whatever it weighs. A charge of 1750 out of 3500 gives half of
    // fullChargeBallSpeed.
    body.AddForce(direction * (launchSpeed * ballMass), engine::ForceMode::Impulse);
    shots_.push_back({&ball, engine::time().time});

    // Reached only when a ball was really fired. The count at zero is what starts ClassicRound's
    // losing delay.
    if (limitedBalls) --remainingBalls;
    Play(audioCanonShot);
}

// A missing source or sound is skipped, so a cannon without audio still shoots.
void bomb::Play(const std::shared_ptr<engine::Sound>& sound) {
    if (engine::AudioSource* source = audioSource.get(); source && sound)
        source->PlayOneShot(sound);
}

// A ball destroyed elsewhere may stay listed until the next OnFrame, so dead handles are skipped
// here.
std::vector<engine::Entity*> bomb::Shots() const {
    std::vector<engine::Entity*> out;
    for (const Shot& shot : shots_)
        if (engine::Entity* ball = shot.ball.get()) out.push_back(ball);
    return out;
}

}  // namespace game
