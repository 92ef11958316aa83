/*
 * Puts a ball at the muzzle, turns it, activates it and pushes it forward, then plays the recoil
 * and the shot sound. Both Fire overloads end in Launch, and a missing animation, body or sound
 * does not stop the other steps.
 */
#include "game/play/Cannon.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Tags.h"
#include "game/play/Ball.h"

namespace game {

engine::Vec3 Cannon::BallFirePosition() const {
    if (engine::Entity* muzzle = ballFireTransform.get()) return muzzle->transform().position();
    return transform().position();
}

void Cannon::Fire(Ball& ball, float power, engine::Vec3 targetPosition) {
    Launch(ball, power, nullptr, targetPosition);
}

void Cannon::Fire(Ball& ball, float power, engine::Quat direction) {
    Launch(ball, power, &direction, {});
}

// With a direction the target is ignored; a null direction means aiming at the target.
void Cannon::Launch(Ball& ball, float power, const engine::Quat* direction, engine::Vec3 target) {
    engine::Animation* recoil = cannonAnimation.get();
    if (recoil && recoil->IsPlaying()) recoil->Stop();

    engine::Transform& t = ball.transform();
    const engine::Vec3 start = BallFirePosition();
    t.SetPosition(start);
    if (direction) {
        t.SetRotation(*direction);
    } else if (glm::length(target - start) > 1e-5f) {
        // A target within 0.00001 of the muzzle gives no usable direction, so the ball keeps the
        // rotation it had.
        t.LookAt(target, engine::kUp);
    }
    // Activated only once placed and turned, so that it does not appear where its last flight
    // ended.
    ball.entity().SetActive(true);
    ball.entity().SetTag(tags::kBall);
    if (engine::Rigidbody* body = ball.BallRigidbody()) {
        // A ball from the pool must not carry the motion of its previous flight into this one.
        body->SetVelocity(engine::Vec3(0.0f));
        body->SetAngularVelocity(engine::Vec3(0.0f));
        // The push follows the ball's forward axis, so the rotation must be set before this.
        body->AddForce(t.forward() * power, engine::ForceMode::Force);
    } else {
        engine::Log::Warning("Ball " + ball.entity().name() +
                             " has no ballRigidbody; it cannot fly");
    }

    if (recoil) recoil->Play(kRecoilClip);
    PlayOnce(audioCannonShot, "audioCannonShot");
}

void Cannon::FireEmpty() {
    PlayOnce(audioCannonEmpty, "audioCannonEmpty");
}

void Cannon::PlayOnce(const std::shared_ptr<engine::Sound>& clip, const char* what) {
    engine::AudioSource* source = cannonAudioSource.get();
    if (!source || !clip) {
        // When both are missing, the warning names the audio source.
        engine::Log::Warning(std::string("Cannon ") + entity().name() + ": no " +
                             (source ? what : "cannonAudioSource"));
        return;
    }
    source->PlayOneShot(clip);
}

}  // namespace game
