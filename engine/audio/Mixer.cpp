#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

Mixer::VoiceId Mixer::Play(std::shared_ptr<const Sound> sound, float volume, bool loop,
                           uint64_t owner) {
    // Read here, on the thread that starts it: a sound decoded on first read is decoded now,
    // never on the audio thread.
    if (!sound || sound->sampleRate() <= 0 || sound->channels() < 1 || sound->samples().empty())
        return 0;
    std::lock_guard lock(mutex_);
    VoiceId id = nextId_++;
    voices_.push_back({id, std::move(sound), std::clamp(volume, 0.0f, 1.0f), loop, owner});
    return id;
}

void Mixer::Stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

void Mixer::StopOwner(uint64_t owner) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.owner == owner; });
}

bool Mixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.id == voice; });
}

bool Mixer::OwnerPlaying(uint64_t owner) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.owner == owner; });
}

size_t Mixer::OwnerVoiceCount(uint64_t owner) const {
    std::lock_guard lock(mutex_);
    return size_t(std::count_if(voices_.begin(), voices_.end(),
                                [&](const Voice& v) { return v.owner == owner; }));
}

void Mixer::SetVolume(VoiceId voice, float volume) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == voice) v.volume = std::clamp(volume, 0.0f, 1.0f);
}

size_t Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void Mixer::SetOutputRate(int rate) {
    std::lock_guard lock(mutex_);
    if (rate > 0) outputRate_ = rate;
}

int Mixer::outputRate() const {
    std::lock_guard lock(mutex_);
    return outputRate_;
}

bool Mixer::Wrap(Voice& v, size_t length, double step) {
    const double position = v.Position(step);
    if (position < static_cast<double>(length)) return true;
    if (!v.loop) return false;
    v.start = std::fmod(position, static_cast<double>(length));
    v.played = 0;
    return true;
}

// Adds one voice into `out` with linear interpolation between the sound's frames; false once
// a voice that does not loop has played to its end.
bool Mixer::Render(Voice& v, float* out, int frames, double step, float gain) {
    const Sound& s = *v.sound;
    const std::vector<float>& samples = s.samples();
    const int channels = s.channels();
    const size_t length = samples.size() / channels;
    const bool stereo = channels >= 2;
    for (int i = 0; i < frames; ++i) {
        if (!Wrap(v, length, step)) return false;
        const double position = v.Position(step);
        size_t a = static_cast<size_t>(position);
        size_t b = a + 1 < length ? a + 1 : (v.loop ? 0 : a);
        float t = static_cast<float>(position - static_cast<double>(a));
        auto at = [&](size_t frame, int channel) { return samples[frame * channels + channel]; };
        float left = at(a, 0) + (at(b, 0) - at(a, 0)) * t;
        float right = stereo ? at(a, 1) + (at(b, 1) - at(a, 1)) * t : left;
        out[2 * i] += left * gain;
        out[2 * i + 1] += right * gain;
        ++v.played;
    }
    return v.loop || v.Position(step) < static_cast<double>(length);
}

void Mixer::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto it = voices_.begin(); it != voices_.end();) {
        double step = static_cast<double>(it->sound->sampleRate()) / outputRate_;
        if (Render(*it, out, frames, step, it->volume * master_)) {
            ++it;
        } else {
            it = voices_.erase(it);
        }
    }
    for (size_t i = 0; i < static_cast<size_t>(frames) * kChannels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// What Render does to the voice over `frames` frames, without a sample: the position only grows
// with the count, so the first frame that wraps (or ends) is found from the count directly.
bool Mixer::MoveOn(Voice& v, uint64_t frames, size_t length, double step) {
    const double end = static_cast<double>(length);
    if (!v.loop) {
        v.played += frames;  // ends if it is past the end after the frames (or at any before)
        return v.Position(step) < end;
    }
    while (frames > 0) {
        const uint64_t first = v.played, last = v.played + frames - 1;
        v.played = last;
        if (v.Position(step) < end) {  // no frame of these wraps
            v.played = last + 1;
            return true;
        }
        // The first frame at or past the end, from an estimate put right by the positions.
        const double estimate = std::ceil((end - v.start) / step);
        v.played = static_cast<uint64_t>(
            std::clamp(estimate, static_cast<double>(first), static_cast<double>(last)));
        while (v.played > first && (--v.played, v.Position(step) >= end)) {
        }
        while (v.Position(step) < end) ++v.played;
        frames -= v.played - first;
        Wrap(v, length, step);
        ++v.played;  // the frame that wrapped plays
        --frames;
    }
    return true;
}

void Mixer::Advance(uint64_t frames) {
    std::lock_guard lock(mutex_);
    for (auto it = voices_.begin(); it != voices_.end();) {
        const double step = static_cast<double>(it->sound->sampleRate()) / outputRate_;
        const size_t length = it->sound->samples().size() / it->sound->channels();
        it = MoveOn(*it, frames, length, step) ? it + 1 : voices_.erase(it);
    }
}

}  // namespace engine
