/*
 * Turns elapsed real time into whole mixer frames, carrying each fraction into the next call.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace engine {

void SilentAudioBackend::Advance(double realSeconds) {
    // Refuses NaN too.
    if (!(realSeconds > 0.0)) return;
    double wanted = realSeconds * mixer_.outputRate() + carry_;
    auto frames = static_cast<uint64_t>(wanted);
    carry_ = wanted - static_cast<double>(frames);
    mixer_.Advance(frames);
    framesPlayed_ += frames;
}

}  // namespace engine
