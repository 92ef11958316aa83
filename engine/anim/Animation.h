#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

// Plays named clips on its entity's local pose, advancing in game time (so a pause holds it).
// Playing starts from the pose the entity has when nothing plays (its rest pose); the clip's
// keys move it from there. At the end of a clip the last key stays applied; Stop() puts the
// entity back at its rest pose, so stopping and replaying never drifts.
class Animation : public Behaviour {
public:
    Animation() = default;
    Animation(const Animation& other);  // the clips, not what is playing

    // Adds a clip, replacing one of the same name; the first clip becomes the default.
    void AddClip(AnimationClip clip);
    const AnimationClip* GetClip(std::string_view name) const;
    const std::string& defaultClip() const { return default_; }
    void SetDefaultClip(std::string name) { default_ = std::move(name); }

    // Plays from the start (again, if it was playing); false (logged) for an unknown clip.
    bool Play();
    bool Play(std::string_view name);
    void Stop();
    bool IsPlaying() const { return playing_ >= 0; }
    bool IsPlaying(std::string_view name) const;
    float time() const { return time_; }  // seconds into the playing clip

    void OnFrame() override;
    void OnDisable() override;

private:
    void Apply(const AnimationClip& clip, float t);

    std::vector<AnimationClip> clips_;
    std::string default_;
    int playing_ = -1;
    float time_ = 0.0f;
    Vec3 restPosition_{0.0f};
    Quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
