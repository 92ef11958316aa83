#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Mixer.h"

namespace engine {

// The SDL2 audio device: SDL's audio thread pulls mixed sound straight from the mixer.
class SdlAudioBackend : public AudioBackend {
public:
    // Null, with the reason in `error`, when no device can be opened.
    static std::unique_ptr<SdlAudioBackend> Open(Mixer& mixer, std::string* error);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    const char* name() const override { return "SDL audio device"; }
    void Advance(double) override {}  // the device keeps its own time
    uint64_t callbacks() const;

private:
    SdlAudioBackend(Mixer& mixer) : mixer_(mixer) {}
    static void Fill(void* user, uint8_t* stream, int length);

    Mixer& mixer_;
    uint32_t device_ = 0;
    uint64_t callbacks_ = 0;  // read and written under SDL's device lock
};

}  // namespace engine
