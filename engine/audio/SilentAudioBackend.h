#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Mixer.h"

namespace engine {

// For headless runs: mixes as much as the frame's real time would have played and throws it
// away, so that sounds start, run and end just as they would on a device.
class SilentAudioBackend : public AudioBackend {
public:
    explicit SilentAudioBackend(Mixer& mixer) : mixer_(mixer) {}
    const char* name() const override { return "silent"; }
    void Advance(double realSeconds) override;

    uint64_t framesMixed() const { return framesMixed_; }
    // The loudest sample of the last Advance, for checks on what would have been heard.
    float lastPeak() const { return lastPeak_; }

private:
    Mixer& mixer_;
    double carry_ = 0.0;  // fraction of a frame left over from the last call
    uint64_t framesMixed_ = 0;
    float lastPeak_ = 0.0f;
    std::vector<float> scratch_;
};

}  // namespace engine
