#pragma once

namespace engine {

// The one listener of the current app: its volume (0..1, clamped) scales all sound.
class AudioListener {
public:
    static float volume();
    static void SetVolume(float volume);
};

}  // namespace engine
