/*
 * Moves an entity along a chosen clip and can return it to where it stood. Play stores the local
 * pose as the rest pose, OnFrame adds the frame's time, and Apply sets the pose from the rest pose
 * and the clip's sample. playing_ is an index into clips_, or -1 when nothing plays, and the
 * stored rest pose counts only while a clip plays.
 */
#include "engine/anim/Animation.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace engine {

Animation::Animation(const Animation& other)
    : Behaviour(other), clips_(other.clips_), default_(other.default_) {}

void Animation::AddClip(AnimationClip clip) {
    if (clip.empty()) {
        Log::Warning("Animation of \"" + name() + "\": clip \"" + clip.name() +
                     "\" has no keys and was not added");
        return;
    }
    if (default_.empty()) default_ = clip.name();
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name() == clip.name()) {
            // Stopped first, as playing_ would otherwise lead to the new keys with the old clip's
            // time.
            if (playing_ == int(i)) Stop();
            clips_[i] = std::move(clip);
            return;
        }
    clips_.push_back(std::move(clip));
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
    for (const auto& c : clips_)
        if (c.name() == name) return &c;
    return nullptr;
}

bool Animation::Play() {
    return Play(default_);
}

bool Animation::Play(std::string_view name) {
    int index = -1;
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name() == name) index = int(i);
    if (index < 0) {
        Log::Warning("Animation of \"" + this->name() + "\" has no clip \"" + std::string(name) +
                     "\"");
        return false;
    }
    // Captured only from idle: switching clips midway keeps the first rest pose instead of a
    // half-moved one. After a clip has run out, its end pose becomes the next rest pose.
    if (playing_ < 0) {
        restPosition_ = transform().localPosition();
        restRotation_ = transform().localRotation();
    }
    playing_ = index;
    time_ = 0.0f;
    Apply(clips_[size_t(index)], 0.0f);
    return true;
}

void Animation::Stop() {
    if (playing_ < 0) return;
    playing_ = -1;
    time_ = 0.0f;
    transform().SetLocalPosition(restPosition_);
    transform().SetLocalRotation(restRotation_);
}

bool Animation::IsPlaying(std::string_view name) const {
    return playing_ >= 0 && clips_[size_t(playing_)].name() == name;
}

void Animation::Apply(const AnimationClip& clip, float t) {
    Vec3 offset;
    Quat rotation;
    clip.Sample(t, offset, rotation);
    transform().SetLocalPosition(restPosition_ + offset);
    transform().SetLocalRotation(restRotation_ * rotation);
}

void Animation::OnFrame() {
    if (playing_ < 0) return;
    const AnimationClip& clip = clips_[size_t(playing_)];
    time_ += engine::time().deltaTime;
    // Frame times are floats; a clip whose end falls on a frame ends on that frame.
    if (time_ + 1e-6f >= clip.length()) {
        // A looping clip of 1 s that reaches 1.05 s goes on from 0.05 s, keeping the overshoot.
        // One of length 0 takes the other branch, since fmod by zero gives NaN.
        if (clip.loop() && clip.length() > 0.0f) {
            time_ = std::fmod(time_ + 1e-6f, clip.length());
        } else {
            Apply(clip, clip.length());
            playing_ = -1;
            time_ = 0.0f;
            return;
        }
    }
    Apply(clip, time_);
}

void Animation::OnDisable() {
    Stop();
}

}  // namespace engine
