#pragma once
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "game/play/Ball.h"

namespace game {

// Places and launches the balls from its muzzle point, with the recoil clip and the sounds.
class Cannon : public engine::Behaviour {
public:
    std::shared_ptr<engine::Sound> audioCannonShot;
    std::shared_ptr<engine::Sound> audioCannonEmpty;
    engine::Ref<engine::AudioSource> cannonAudioSource;
    engine::Ref<engine::Animation> cannonAnimation;
    // The muzzle point's entity (its transform is where the balls start).
    engine::Ref<engine::Entity> ballFireTransform;

    static constexpr const char* kRecoilClip = "canonAnimation";

    // Launches toward a world point.
    void Fire(Ball& ball, float power, engine::Vec3 targetPosition);
    // Launches along a direction given as a rotation.
    void Fire(Ball& ball, float power, engine::Quat direction);
    void FireEmpty();
    engine::Vec3 BallFirePosition() const;

private:
    void Launch(Ball& ball, float power, const engine::Quat* direction, engine::Vec3 target);
    void PlayOnce(const std::shared_ptr<engine::Sound>& clip, const char* what);
};

}  // namespace game
