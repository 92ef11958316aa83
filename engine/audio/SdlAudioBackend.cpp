/*
 * Feeds the mixer's output to an SDL audio device. Open sets up the device, which then calls Fill
 * on SDL's audio thread for each buffer; the destructor closes it and gives back the audio
 * subsystem.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>

namespace engine {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(Mixer& mixer, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // Made before the device opens, since its address goes to the callback as userdata.
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(mixer));
    SDL_AudioSpec want{};
    want.freq = Mixer::kDefaultRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Fill;
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    backend->device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (backend->device_ == 0) {
        if (error) *error = SDL_GetError();
        // Undone here, because the destructor returns early when device_ is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device opens paused, so the mixer knows the real rate before the first Fill.
    mixer.SetOutputRate(have.freq);
    SDL_PauseAudioDevice(backend->device_, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for the audio thread to stop
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

uint64_t SdlAudioBackend::callbacks() const {
    // Keeps Fill from running while the count is read.
    SDL_LockAudioDevice(device_);
    uint64_t n = callbacks_;
    SDL_UnlockAudioDevice(device_);
    return n;
}

void SdlAudioBackend::Fill(void* user, uint8_t* stream, int length) {
    auto* self = static_cast<SdlAudioBackend*>(user);
    ++self->callbacks_;
    // The length is in bytes: 8192 of them, at 8 a stereo frame, make 1024 frames.
    self->mixer_.Mix(reinterpret_cast<float*>(stream),
                     length / static_cast<int>(sizeof(float) * Mixer::kChannels));
}

}  // namespace engine
