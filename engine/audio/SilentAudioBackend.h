#pragma once
#include <cstdint>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Mixer.h"

namespace engine {

// For headless runs: moves the voices on by as much as the frame's real time would have played,
// without mixing a sample, so that sounds start, run and end just as they would on a device.
class SilentAudioBackend : public AudioBackend {
public:
    explicit SilentAudioBackend(Mixer& mixer) : mixer_(mixer) {}
    const char* name() const override { return "silent"; }
    void Advance(double realSeconds) override;

    uint64_t framesPlayed() const { return framesPlayed_; }

private:
    Mixer& mixer_;
    double carry_ = 0.0;  // fraction of a frame left over from the last call
    uint64_t framesPlayed_ = 0;
};

}  // namespace engine
