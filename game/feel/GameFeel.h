#pragma once
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/App.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

namespace engine {
class Rigidbody;
}

namespace game {

class ShotCharge;
class ScorePopup;

// The game's answers to the player, in one system beside the scenes: music by scene, a click
// for every button, the rising charge while the shoot button is held, the win and loss stings,
// the ball's roll; impacts that knock and throw dust or splinters, a strong hit of the ball that
// shakes the view, and a "+42" rising where a block fell. Blocks and balls are given their
// ImpactFeedback as they appear, so no scene has to know. Buttons, game controllers, shot
// charges and bodies are met as they are attached, never searched for in the scene: a body is
// looked at when it is met and when its tag changes (a block that fell), and a frame visits
// only the balls. Sounds are played at the listener
// volume, which the settings' slider sets. The shake moves the camera only while the frame is
// drawn: the game itself never sees it.
class GameFeel : public engine::AppSystem {
public:
    static constexpr float kMusicVolume = 0.3f;
    static constexpr size_t kMaxImpactVoices = 6;
    static constexpr size_t kMaxParticles = 160;
    static constexpr float kShakeSpeed = 8.0f;     // a ball hit at least this fast shakes
    static constexpr double kShakeSeconds = 0.35;  // of real time

    explicit GameFeel(engine::App& app);

    // A contact at `at`: a knock (block on block, or the ball on a block) or a landing on the
    // field, as loud as its speed.
    void Impact(engine::Vec3 at, float speed, bool onGround, bool ball);

    // The music track now playing ("" for none).
    const std::string& music() const { return music_; }
    bool shaking() const { return shakeLeft_ > 0.0; }

    void SceneLoaded(engine::Scene& scene) override;
    void ComponentAttached(engine::Component& component) override;
    void TagChanged(engine::Entity& entity) override;
    void Render() override;
    void EndFrame() override;

private:
    void Play(const char* clip, const char* group, float volume, size_t limit = 1,
              bool loop = false);
    void Meet(engine::Component& component);
    void MeetAttached();
    void FollowCharge();
    // The bodies met or retagged since the last end of frame: blocks and balls get their
    // ImpactFeedback, each block that fell shows its score once; then the fastest rolling ball
    // rumbles.
    void FollowBodies();
    void Rumble(float speed);
    void ShowScore(const engine::Entity& block);
    void Burst(engine::Vec3 at, float speed, bool dust);
    // Its own numbers: the looks must not change what the game's seeded draws give.
    float Range(float lo, float hi);

    engine::App& app_;
    std::string music_;
    std::vector<engine::ObjectId> attached_;  // since the last end of frame
    std::vector<engine::Ref<ShotCharge>> charges_;
    // Bodies to look at: met or retagged since the last end of frame, or not yet active.
    std::vector<engine::Ref<engine::Rigidbody>> unseen_;
    std::vector<engine::Ref<engine::Rigidbody>> balls_;
    std::unordered_set<uint64_t> scored_;  // the bodies of fallen blocks shown since the load
    std::vector<engine::Ref<engine::Entity>> particles_;
    bool charging_ = false;
    engine::Mixer::VoiceId roll_ = 0;
    std::vector<engine::Ref<ScorePopup>> popups_;  // the labels still rising
    std::shared_ptr<engine::Material> dust_, splinters_;
    double shakeLeft_ = 0.0;
    float shakeStrength_ = 0.0f;
    engine::Ref<engine::Entity> shaken_;  // the camera moved for this frame's drawing
    engine::Vec3 unshaken_{0.0f};
    std::mt19937 random_{12345u};
};

}  // namespace game
