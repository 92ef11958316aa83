#pragma once
#include <memory>
#include <set>
#include <string>

#include "engine/audio/Mixer.h"
#include "engine/core/App.h"
#include "engine/core/Object.h"

namespace game {

// The game's answers to the player, in one system beside the scenes: music by scene, a click
// for every button, the rising charge while the shoot button is held, the win and loss stings,
// the ball's roll, and the sound of impacts. Blocks and balls are given their ImpactFeedback as
// they appear, so no scene has to know. Sounds are played at the listener volume, which the
// settings' slider sets.
class GameFeel : public engine::AppSystem {
public:
    static constexpr const char* kBallTag = "bombShot";
    static constexpr const char* kBlockTag = "buildingelement";
    static constexpr float kMusicVolume = 0.3f;
    static constexpr size_t kMaxImpactVoices = 6;

    explicit GameFeel(engine::App& app);

    // A contact at `at`: a knock (block on block, or the ball on a block) or a landing on the
    // field, as loud as its speed.
    void Impact(engine::Vec3 at, float speed, bool onGround, bool ball);

    // The music track now playing ("" for none).
    const std::string& music() const { return music_; }

    void SceneLoaded(engine::Scene& scene) override;
    void EndFrame() override;

private:
    void Play(const char* clip, const char* group, float volume, size_t limit = 1,
              bool loop = false);
    void HookButtons();
    void FollowCharge();
    void FollowGameEnd();
    void FollowRoll();

    engine::App& app_;
    std::string music_;
    std::set<uint64_t> hooked_;  // buttons and game controllers already listened to
    bool charging_ = false;
    engine::Mixer::VoiceId roll_ = 0;
};

}  // namespace game
