#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/play/ZovButton.h"

namespace game {

// The classic cannon. Its fire button charges the class-wide shot speed once per physics step
// while held and fires a ball toward the point under the centre of the screen when let go; the
// power bar (and, when set, the completion bar and percentage) follow every frame. On its first
// frame it resets the speed and applies the tuning of the six scenes it knows.
class bomb : public engine::Behaviour {
public:
    enum SHOOT_BUTTON_STATE { BUTTON_RELEASED = 0, BUTTON_PRESSED = 1 };

    // Survives scene loads; each new cannon resets it on its first frame.
    inline static float speed = 0.0f;
    // The balls a limited cannon has left.
    inline static int remainingBalls = 3;
    static constexpr int kBallsPerRound = 3;

    float incSpeed = 50.0f;
    int minimumSpeed = 0;
    int maximumSpeed = 3500;
    float ballSize = 1.0f;  // the ball's diameter
    float ballMass = 0.7f;
    SHOOT_BUTTON_STATE buttonState = BUTTON_RELEASED;
    engine::Ref<engine::Image> fillPowerBar;
    engine::Ref<engine::Image> fillLevelCompletionBar;        // may be empty
    engine::Ref<engine::Text> levelCompletionPercentageText;  // may be empty

    // The fire button; this entity's own when empty.
    engine::Ref<ZovButton> fireButton;
    // The barrel, and the point at its end where balls start (the barrel itself when empty).
    engine::Ref<engine::Entity> silindir;
    engine::Ref<engine::Entity> muzzle;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::Sound> audioCanonShot;
    std::shared_ptr<engine::Sound> audioCanonEmpty;
    // A limited cannon spends remainingBalls and clicks empty without them; the editors' is not.
    bool limitedBalls = false;
    // The launch speed of a full charge (m/s); when not above 0, the level cannon's full shot.
    float fullChargeBallSpeed = 0.0f;
    // Balls leave the scene this long after their shot, so that endless shots cost nothing.
    float shotLifetime = 12.0f;
    static constexpr float kAimDistance = 100.0f;

    void ButtonPress();
    void ButtonRelease();

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

    // The balls fired and not yet gone.
    std::vector<engine::Entity*> Shots() const;

    // The launch speed of the level cannon's full shot, from the level ball's mass.
    static float LevelFullShotSpeed();
    // Forgets the class-wide state; each test starts a new run.
    static void ResetClassState() {
        speed = 0.0f;
        remainingBalls = kBallsPerRound;
    }

private:
    struct Shot {
        engine::Ref<engine::Entity> ball;
        double firedAt;
    };

    void ApplySceneTuning();
    void OnFireButtonUp();
    void AdjustBombSpeed();
    void BarFillings();
    void Shoot();
    engine::Vec3 AimPoint(engine::Vec3 from) const;
    void Play(const std::shared_ptr<engine::Sound>& sound);

    std::vector<Shot> shots_;
};

}  // namespace game
