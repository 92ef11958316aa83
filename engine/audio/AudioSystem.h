#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Mixer.h"
#include "engine/core/App.h"

namespace engine {

class AudioSource;

// The app's sound: one mixer, one listener volume, and an output. It starts silent (headless
// runs), advancing playback in its EndFrame() turn by the frame's real time, so sounds end when
// they would have ended on a speaker, pause or not. The window's front end asks for the device
// with OpenDevice(); when that fails the sound stays silent. Every sound started is recorded in
// started() so that tests and drive scripts can see what played.
class AudioSystem : public AppSystem {
public:
    struct Started {
        std::string clip;
        std::string source;  // the entity of the audio source
        bool oneShot;
        bool loop;
        float volume;
        double realTime;
    };

    static AudioSystem& Of(App& app);
    explicit AudioSystem(App& app);
    ~AudioSystem() override;

    bool OpenDevice();
    bool deviceOpen() const { return deviceOpen_; }
    const char* backendName() const { return backend_->name(); }
    AudioBackend& backend() { return *backend_; }

    // The listener volume, 0..1, scaling everything the app plays. Not stored: every run starts
    // at 1. A value that is not a number is ignored.
    void SetListenerVolume(float volume);
    float listenerVolume() const { return mixer_.masterVolume(); }

    Mixer& mixer() { return mixer_; }
    const std::vector<Started>& started() const { return started_; }
    void ClearStarted() { started_.clear(); }

    Mixer::VoiceId Start(const AudioSource& source, std::shared_ptr<const Sound> clip, float volume,
                         bool loop, bool oneShot);
    // A sound of no entity (music, the game's feedback), in a named group that holds at most
    // `limit` voices: a start past the limit is dropped and returns 0. Group voices outlive scene
    // loads until stopped. Recorded in started() with the group as the source.
    Mixer::VoiceId StartInGroup(std::string_view group, std::shared_ptr<const Sound> clip,
                                float volume, bool loop, size_t limit);
    void StopGroup(std::string_view group);
    size_t GroupVoiceCount(std::string_view group) const;

    void EndFrame() override;

private:
    static uint64_t GroupOwner(std::string_view group);

    App& app_;
    Mixer mixer_;
    std::unique_ptr<AudioBackend> backend_;
    bool deviceOpen_ = false;
    std::vector<Started> started_;
};

}  // namespace engine
