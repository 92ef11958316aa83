/*
 * Joins the app's mixer to an output and keeps a record of starts. Start and StartInGroup note the
 * sound in started_, then hand it to the mixer under an owner key, the source's or one made from
 * the group's name. EndFrame moves the backend on.
 */
#include "engine/audio/AudioSystem.h"

#include <cmath>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"

namespace engine {

AudioSystem& AudioSystem::Of(App& app) {
    if (auto* a = app.GetSystem<AudioSystem>()) return *a;
    return app.AddSystem<AudioSystem>(app);
}

AudioSystem::AudioSystem(App& app)
    : app_(app), backend_(std::make_unique<SilentAudioBackend>(mixer_)) {}

// The device's thread reads the mixer, so the backend goes first.
AudioSystem::~AudioSystem() {
    backend_.reset();
}

bool AudioSystem::OpenDevice() {
    if (deviceOpen_) return true;
    std::string error;
    auto device = SdlAudioBackend::Open(mixer_, &error);
    if (!device) {
        Log::Warning("Cannot open the audio device (" + error + "); sound stays silent");
        return false;
    }
    // Voices live in the mixer, so sounds already playing carry on through the new output.
    backend_ = std::move(device);
    deviceOpen_ = true;
    Log::Info("Audio device opened at " + std::to_string(mixer_.outputRate()) + " Hz");
    return true;
}

void AudioSystem::SetListenerVolume(float volume) {
    // Checked here because the mixer's clamp lets NaN through.
    if (std::isnan(volume)) {
        Log::Warning("Listener volume: not a number, left at " + std::to_string(listenerVolume()));
        return;
    }
    mixer_.SetMasterVolume(volume);
}

Mixer::VoiceId AudioSystem::Start(const AudioSource& source, std::shared_ptr<const Sound> clip,
                                  float volume, bool loop, bool oneShot) {
    if (!clip) return 0;
    // Filled in before the call below moves clip away; the entry stays even when the mixer refuses
    // the sound and returns 0.
    started_.push_back(
        {clip->name(), source.entity().name(), oneShot, loop, volume, app_.time().realTime});
    return mixer_.Play(std::move(clip), volume, loop, source.voiceOwner());
}

// The low 32 bits of the name's hash, made odd so that the key is not 0, become the upper half:
// low bits of 0x10 give 0x1100000000.
uint64_t AudioSystem::GroupOwner(std::string_view group) {
    // Sources' owners carry a generation of at least 1 in their low half; groups keep it 0.
    return uint64_t{std::hash<std::string_view>{}(group) | 1u} << 32;
}

Mixer::VoiceId AudioSystem::StartInGroup(std::string_view group, std::shared_ptr<const Sound> clip,
                                         float volume, bool loop, size_t limit) {
    // Only voices still in the mixer count: with a limit of 2 and two playing, a third start is
    // dropped without a record.
    if (!clip || mixer_.OwnerVoiceCount(GroupOwner(group)) >= limit) return 0;
    started_.push_back(
        {clip->name(), std::string(group), true, loop, volume, app_.time().realTime});
    return mixer_.Play(std::move(clip), volume, loop, GroupOwner(group));
}

void AudioSystem::StopGroup(std::string_view group) {
    mixer_.StopOwner(GroupOwner(group));
}

size_t AudioSystem::GroupVoiceCount(std::string_view group) const {
    return mixer_.OwnerVoiceCount(GroupOwner(group));
}

void AudioSystem::EndFrame() {
    backend_->Advance(app_.time().unscaledDeltaTime);
}

}  // namespace engine
