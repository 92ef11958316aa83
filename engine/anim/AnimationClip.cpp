/*
 * Turns a list of keys into a pose for a given time. The constructor leaves keys_ sorted, with
 * finite times and normalized rotations, and Sample relies on that for its binary search and
 * blending.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

AnimationClip::AnimationClip(std::string name, std::vector<AnimationKey> keys, bool loop)
    : name_(std::move(name)), loop_(loop) {
    size_t bad = 0;
    for (AnimationKey& k : keys) {
        if (!std::isfinite(k.time) || k.time < 0.0f) {
            ++bad;
            continue;
        }
        k.rotation = glm::normalize(k.rotation);
        keys_.push_back(k);
    }
    if (bad > 0)
        Log::Warning("Animation clip \"" + name_ + "\": " + std::to_string(bad) +
                     " keys with a time that is negative or not a number were dropped");
    // Stable, so keys of equal time keep their given order: with keys at 0, 1, 1 and 2, sampling
    // at 1 starts from the second of the pair, which makes a jump.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
}

void AnimationClip::Sample(float time, Vec3& offset, Quat& rotation) const {
    if (keys_.empty()) {
        offset = Vec3(0.0f);
        rotation = Identity();
        return;
    }
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const AnimationKey& k) { return t < k.time; });
    if (next == keys_.begin()) {
        offset = next->offset;
        rotation = next->rotation;
        return;
    }
    if (next == keys_.end()) {
        offset = keys_.back().offset;
        rotation = keys_.back().rotation;
        return;
    }
    const AnimationKey& a = *(next - 1);
    const AnimationKey& b = *next;
    // Keys at 1 s and 3 s sampled at 1.5 s give f = 0.25.
    float f = (time - a.time) / (b.time - a.time);  // b.time > a.time: upper_bound skips equals
    offset = glm::mix(a.offset, b.offset, f);
    rotation = glm::slerp(a.rotation, b.rotation, f);
}

}  // namespace engine
