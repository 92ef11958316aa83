#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Resources.h"

namespace engine {

// Sums the playing voices into interleaved stereo floats. The main thread starts and stops
// voices while an audio thread may be mixing, so every call takes the one lock.
class Mixer {
public:
    using VoiceId = uint64_t;
    static constexpr int kChannels = 2;
    static constexpr int kDefaultRate = 48000;

    explicit Mixer(int outputRate = kDefaultRate) : outputRate_(outputRate) {}

    // `owner` groups voices (an audio source's); `volume` is 0..1.
    VoiceId Play(std::shared_ptr<const Sound> sound, float volume, bool loop, uint64_t owner);
    void Stop(VoiceId voice);
    void StopOwner(uint64_t owner);
    bool IsPlaying(VoiceId voice) const;
    bool OwnerPlaying(uint64_t owner) const;
    size_t OwnerVoiceCount(uint64_t owner) const;
    // Changes a playing voice's volume (0..1) from the next mixed frame on.
    void SetVolume(VoiceId voice, float volume);
    size_t voiceCount() const;

    // Applied to everything mixed from now on.
    void SetMasterVolume(float volume);
    float masterVolume() const;
    void SetOutputRate(int rate);
    int outputRate() const;

    // Writes `frames` stereo frames; voices that reach their end are dropped.
    void Mix(float* out, int frames);
    // Moves every voice on by `frames` as Mix would, and drops the same voices at the same
    // frame, without working out a sample: for output nobody hears.
    void Advance(uint64_t frames);

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const Sound> sound;
        float volume;
        bool loop;
        uint64_t owner;
        // The voice is at `start + played * step` in the sound's frames: `start` where it began
        // or last wrapped, `played` the frames mixed since. Worked out from the count rather than
        // summed step by step, so that moving on by many frames lands where mixing them would.
        double start = 0.0;
        uint64_t played = 0;
        double Position(double step) const { return start + double(played) * step; }
    };
    static bool Render(Voice& v, float* out, int frames, double step, float gain);
    // False once a voice that does not loop has reached its end at the start of a frame.
    static bool Wrap(Voice& v, size_t length, double step);
    // What Advance does to one voice, in one step per wrap of a loop; false once it has ended.
    static bool MoveOn(Voice& v, uint64_t frames, size_t length, double step);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    float master_ = 1.0f;
    int outputRate_;
};

}  // namespace engine
