#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// One key of a clip: at `time` seconds the entity sits at its rest pose moved by `offset`
// (in its parent's space) and turned by `rotation` (after its rest rotation).
struct AnimationKey {
    float time = 0.0f;
    Vec3 offset{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    static AnimationKey At(float time, Vec3 offset, Vec3 eulerDegrees = Vec3(0.0f)) {
        return {time, offset, Euler(eulerDegrees)};
    }
};

// A short named motion: keys in time order, linear between them (rotations along the
// shortest arc). It lasts until its last key, then ends or starts over.
class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, std::vector<AnimationKey> keys, bool loop = false);

    const std::string& name() const { return name_; }
    const std::vector<AnimationKey>& keys() const { return keys_; }
    bool loop() const { return loop_; }
    float length() const { return keys_.empty() ? 0.0f : keys_.back().time; }
    bool empty() const { return keys_.empty(); }

    // The pose change at `time` (held at the first and last keys outside them).
    void Sample(float time, Vec3& offset, Quat& rotation) const;

private:
    std::string name_;
    std::vector<AnimationKey> keys_;
    bool loop_ = false;
};

}  // namespace engine
