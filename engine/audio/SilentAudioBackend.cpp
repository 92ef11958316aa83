#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SilentAudioBackend::Advance(double realSeconds) {
    lastPeak_ = 0.0f;
    if (!(realSeconds > 0.0)) return;
    double wanted = realSeconds * mixer_.outputRate() + carry_;
    auto frames = static_cast<uint64_t>(wanted);
    carry_ = wanted - static_cast<double>(frames);
    constexpr int kChunk = 1024;
    scratch_.resize(kChunk * Mixer::kChannels);
    while (frames > 0) {
        int n = static_cast<int>(std::min<uint64_t>(frames, kChunk));
        mixer_.Mix(scratch_.data(), n);
        for (int i = 0; i < n * Mixer::kChannels; ++i)
            lastPeak_ = std::max(lastPeak_, std::fabs(scratch_[i]));
        frames -= n;
        framesMixed_ += n;
    }
}

}  // namespace engine
