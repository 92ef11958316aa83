/*
 * Starts and stops an entity's sounds as voices in the app's mixer. The voices carry the source's
 * owner key, by which Stop and isPlaying reach them together; main_ remembers just the voice of
 * Play, so that a restart leaves one-shots running.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Only an existing system: sources that stop while the app shuts down must not make a new one.
AudioSystem* System() {
    return App::HasCurrent() ? App::Current().GetSystem<AudioSystem>() : nullptr;
}

}  // namespace

bool AudioSource::CanPlay(const Sound* what, const char* action) const {
    if (!what) {
        Log::Warning("Audio source on " + entity().name() + ": " + action + " without a clip");
        return false;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("Audio source on " + entity().name() + ": " + action + " while inactive");
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!CanPlay(clip.get(), "play")) return;
    AudioSystem& audio = AudioSystem::Of(App::Current());
    // Ids are not reused, so stopping a voice that has already ended does nothing.
    if (main_) audio.mixer().Stop(main_);
    main_ = audio.Start(*this, clip, std::clamp(volume, 0.0f, 1.0f), loop, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<Sound> oneShot, float volumeScale) {
    if (!CanPlay(oneShot.get(), "play once")) return;
    // Clamped one by one, so a scale of 2 cannot lift a volume of 0.5: the result is 0.5 times 1.
    float v = std::clamp(volume, 0.0f, 1.0f) * std::clamp(volumeScale, 0.0f, 1.0f);
    AudioSystem::Of(App::Current()).Start(*this, std::move(oneShot), v, false, true);
}

void AudioSource::Stop() {
    main_ = 0;
    if (auto* audio = System()) audio->mixer().StopOwner(voiceOwner());
}

bool AudioSource::isPlaying() const {
    auto* audio = System();
    return audio && audio->mixer().OwnerPlaying(voiceOwner());
}

}  // namespace engine
