#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"
#include "engine/core/Resources.h"

namespace engine {

// Plays clips from its entity. Play() plays `clip` (restarting it); PlayOneShot() layers a clip
// over whatever plays. Everything the source plays stops when it is stopped, disabled or
// destroyed. Volumes are 0..1 and are fixed when a sound starts.
class AudioSource : public Component {
public:
    std::shared_ptr<Sound> clip;
    float volume = 1.0f;
    bool loop = false;

    void Play();
    void Stop();
    void PlayOneShot(std::shared_ptr<Sound> oneShot, float volumeScale = 1.0f);
    // True while any sound of this source plays.
    bool isPlaying() const;

    void OnDisable() override { Stop(); }
    void OnDestroyed() override { Stop(); }

    // The key that groups this source's voices in the mixer.
    uint64_t voiceOwner() const { return id().key(); }

private:
    bool CanPlay(const Sound* what, const char* action) const;
    Mixer::VoiceId main_ = 0;
};

}  // namespace engine
